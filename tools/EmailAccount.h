// One SMTP account of the user, stored with the others as the archived list
// in the profile's "Email Settings"/"Accounts" (REG_BINARY).
#pragma once

// Standard headers follow windows.h here, so it must not define min and max.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <stdint.h>

#include "framework/Core.h"
#include "framework/String.h"

class EmailAccount : public CObject
{
    DECLARE_SERIAL(EmailAccount)
public:
    EmailAccount();

    // Two 32-bit integers, then the five strings, in the order below.
    void Serialize(CArchive& ar) override;
    // Copies the seven fields.
    void CopyFrom(const EmailAccount& other);

    int32_t m_needsAuth; // the server wants AUTH LOGIN: 0 or 1
    int32_t m_port;      // 0..65535; 25 for a new account
    CString m_name;
    CString m_address;   // envelope and "From:" sender
    CString m_server;
    CString m_login;
    CString m_password;  // kept and stored in clear text
};
