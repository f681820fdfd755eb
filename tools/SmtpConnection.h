// Sends formatted messages to an SMTP server over the framework's blocking
// socket: greeting, EHLO (HELO when the server knows no EHLO and no login
// is wanted), AUTH LOGIN when the account asks for it, MAIL, RCPT for every
// recipient, DATA, QUIT. Each step reads its whole reply and checks its own
// code; a failure leaves a text for the user in LastErrorText. Every wait
// has a deadline. The password never reaches a log or an error text.
#pragma once

// Standard headers follow windows.h here, so it must not define min and max.
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/Socket.h"
#include "framework/String.h"

class COutgoingMail;
class CSmtpReplyReader;
struct SmtpReply;

class CSmtpConnection
{
public:
    CSmtpConnection(LPCSTR server, int port);
    virtual ~CSmtpConnection();
    CSmtpConnection(const CSmtpConnection&) = delete;
    CSmtpConnection& operator=(const CSmtpConnection&) = delete;

    void SetAccount(LPCSTR user, LPCSTR password, BOOL authenticate);
    // Told how far the message's data has gone (bytes written, total)
    // before its first piece and after each one.
    typedef std::function<void(uint64_t written, uint64_t total)> ProgressProc;
    void SetProgress(ProgressProc progress) { m_progress = std::move(progress); }
    // From a message handler while a call waits: ends the current wait, and
    // every later step fails at once with "Cancelled" (Close sends no QUIT).
    void Abort();
    BOOL IsAborted() const { return m_aborted; }

    // Milliseconds: the connect, one whole reply, the reply after the
    // message's data, and a send that makes no progress.
    void SetTimeouts(DWORD connectMs, DWORD replyMs, DWORD dataReplyMs, DWORD sendMs);

    // Connects, reads the greeting and says EHLO (or HELO); TRUE at once
    // when already connected.
    BOOL Open();
    // PrepareMail, then Send; "Must be connected" before Open.
    BOOL SendMail(COutgoingMail& mail);
    // Checks the header values and the To list and formats the message;
    // nothing goes to the server.
    virtual BOOL PrepareMail(COutgoingMail& mail);
    // One transaction: login (once a connection), MAIL, RCPT for To, Cc and
    // Bcc, DATA. FALSE when a recipient was refused, even when the others
    // got the message ("Not delivered to: %s").
    virtual BOOL Send(COutgoingMail& mail);
    // QUIT and its 221; TRUE at once when not connected.
    BOOL Close();

    CString LastErrorText() const { return m_lastError; }
    CString ServerName() const { return m_server; }
    int Port() const { return m_port; }
    BOOL IsConnected() const { return m_connected; }

protected:
    // Reads one whole reply within the deadline; FALSE with the error text
    // set when none arrives ("Invalid reply from server", "Connection
    // closed by the server", "Timed out waiting for the server", "Socket
    // Error").
    BOOL ReadReply(SmtpReply& reply, DWORD timeoutMs);
    // ReadReply and a code check: "%d:%s" with the step's failure text and
    // the server's own words (SmtpFailureText).
    BOOL Expect(int code, LPCSTR failureText, DWORD timeoutMs, SmtpReply* pReply = nullptr);
    BOOL SendText(const char* text, size_t length, bool reportProgress = false);
    // TRUE (the error text set, the connection dropped) once Abort was called.
    BOOL Aborted();
    BOOL SendLine(LPCSTR line);
    BOOL Login();
    void Disconnect();

    BOOL m_authenticate;
    CString m_user;
    std::string m_password; // wiped when replaced and when the connection goes
    CString m_lastError;
    BOOL m_connected;
    int m_port;
    CString m_server;
    CSocket m_socket;
    std::unique_ptr<CSmtpReplyReader> m_reader;
    BOOL m_offersAuthLogin;
    BOOL m_offers8BitMime;
    BOOL m_loggedIn;
    BOOL m_inTransaction; // MAIL accepted, the message not yet ended
    DWORD m_connectTimeout;
    DWORD m_replyTimeout;
    DWORD m_dataReplyTimeout;
    DWORD m_sendTimeout;
    BOOL m_aborted;
    ProgressProc m_progress;
};
