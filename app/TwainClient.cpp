#include "app/TwainClient.h"

CTwainClient::CTwainClient(HWND host) : m_hParent(nullptr), m_library(nullptr)
{
    if (host != nullptr)
        OpenSourceManager(host);
}

CTwainClient::~CTwainClient()
{
    CloseSourceManager();
}

BOOL CTwainClient::OpenSourceManager(HWND host)
{
    m_hParent = host;
    return FALSE;
}

void CTwainClient::CloseSourceManager()
{
    m_library = nullptr;
}

BOOL CTwainClient::ChooseSource()
{
    return FALSE;
}

BOOL CTwainClient::StartAcquire(int)
{
    return FALSE;
}

BOOL CTwainClient::FilterTwainMessage(MSG*)
{
    return FALSE;
}
