#include "ui/extras/TasksPane.h"

#include "ui/frame/VisualManager.h"

IMPLEMENT_DYNAMIC(CUITasksPanePage, CObject)
IMPLEMENT_DYNCREATE(CUITasksPane, CUIControlBar)

CUITasksPane::CUITasksPane()
{
    for (int i = 0; i < MetricCount; i++)
        m_metrics[i] = -1;
}

int CUITasksPane::GetMetric(int metric) const
{
    if (metric < 0 || metric >= MetricCount)
        return 0;
    return m_metrics[metric] != -1 ? m_metrics[metric] : GetVisualManager()->m_tasksPaneMetrics[metric];
}

int TasksPaneMetric(const CUITasksPane* pane, int metric)
{
    if (pane)
        return pane->GetMetric(metric);
    if (metric < 0 || metric >= CUITasksPane::MetricCount)
        return 0;
    return GetVisualManager()->m_tasksPaneMetrics[metric];
}
