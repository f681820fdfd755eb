// Window classes the layer knows by their run-time class record only.
#include <gtest/gtest.h>

#include "framework/DockBar.h"
#include "framework/Frame.h"
#include "framework/Splitter.h"

namespace {

TEST(ClassRecordsTest, SplitterAndDockBarAreWindowsKnownByName)
{
    const struct
    {
        CRuntimeClass* cls;
        const char* name;
    } cases[] = {
        {RUNTIME_CLASS(CSplitterWnd), "CSplitterWnd"},
        {RUNTIME_CLASS(CDockBar), "CDockBar"},
    };
    // For both classes, FromName must return the very pointer RUNTIME_CLASS gives, so a lookup by
    // name and a lookup by class reach one shared record.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.cls->m_lpszClassName, c.name);
        EXPECT_TRUE(c.cls->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
        EXPECT_FALSE(c.cls->IsDerivedFrom(RUNTIME_CLASS(CFrameWnd)));
        EXPECT_EQ(CRuntimeClass::FromName(c.name), c.cls);
    }
    // Neither object gets a window created for it; IsKindOf needs only the class record of the
    // constructed object. The crossed checks show that neither class derives from the other.
    CSplitterWnd splitter;
    CDockBar dockBar;
    EXPECT_TRUE(splitter.IsKindOf(RUNTIME_CLASS(CSplitterWnd)));
    EXPECT_FALSE(dockBar.IsKindOf(RUNTIME_CLASS(CSplitterWnd)));
    EXPECT_TRUE(dockBar.IsKindOf(RUNTIME_CLASS(CDockBar)));
    EXPECT_FALSE(splitter.IsKindOf(RUNTIME_CLASS(CDockBar)));
}

}  // namespace
