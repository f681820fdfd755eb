#include "tools/EmailAccount.h"

#include "framework/Archive.h"

IMPLEMENT_SERIAL(EmailAccount, CObject, 1)

EmailAccount::EmailAccount() : m_needsAuth(0), m_port(25)
{
}

void EmailAccount::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (int)m_needsAuth << (int)m_port;
        ar << m_name << m_address << m_server << m_login << m_password;
    }
    else
    {
        int needsAuth = 0;
        int port = 0;
        ar >> needsAuth >> port;
        m_needsAuth = needsAuth;
        m_port = port;
        ar >> m_name >> m_address >> m_server >> m_login >> m_password;
    }
}

void EmailAccount::CopyFrom(const EmailAccount& other)
{
    m_needsAuth = other.m_needsAuth;
    m_port = other.m_port;
    m_name = other.m_name;
    m_address = other.m_address;
    m_server = other.m_server;
    m_login = other.m_login;
    m_password = other.m_password;
}
