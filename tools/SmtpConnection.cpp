/*
 * Speaks the client side of SMTP over one socket. Open connects and greets the server, Send logs
 * in once per connection and runs one mail transaction, and Close says QUIT. Commands go out
 * through SendLine and SendText, and replies come back through ReadReply, mostly by way of Expect.
 * Failures leave their text in m_lastError; socket errors, invalid replies and cancellation also
 * drop the connection, while a refused command after Open leaves it up.
 */
#include "tools/SmtpConnection.h"

#include <string>
#include <vector>

#include "tools/MailMessage.h"
#include "tools/core/Base64.h"
#include "tools/core/DotStuff.h"
#include "tools/core/MimeText.h"
#include "tools/core/SmtpReply.h"

namespace {

const int kWsaTimedOut = 10060;   // WSAETIMEDOUT
const int kWsaConnReset = 10054;  // WSAECONNRESET
const size_t kSendPiece = 16384;  // each piece must progress within the send time-out

const char kServerError[] = "SMTP server error";
const char kNotReadyForData[] = "SMTP server not ready for data";
const char kNoTermination[] = "SMTP server didn't terminate session";
const char kNoAuthLogin[] = "The server does not offer AUTH LOGIN";
const char kTimedOut[] = "Timed out waiting for the server";
const char kCancelled[] = "Cancelled";

// Clears a secret's bytes before the memory goes back to the heap.
void Wipe(std::string& s)
{
    // SecureZeroMemory is not optimised away as a plain memset before a free may be; clear() alone
    // would leave the bytes in place.
    if (!s.empty())
        ::SecureZeroMemory(&s[0], s.size());
    s.clear();
}

// The name EHLO gives: the host's DNS name when it is a plain domain.
std::string ClientDomain()
{
    char name[256] = {};
    DWORD size = sizeof(name);
    if (::GetComputerNameExA(ComputerNameDnsHostname, name, &size) && name[0] != '\0')
    {
        // One character outside letters, digits, '-' and '.' rejects the whole name: "my_pc" is
        // announced as "localhost".
        bool plain = true;
        for (const char* p = name; *p != '\0'; ++p)
        {
            char c = *p;
            plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                              c == '-' || c == '.');
        }
        if (plain)
            return name;
    }
    return "localhost";
}

} // namespace

// Only stores settings; nothing is sent before Open. The time-outs are in milliseconds: 30 seconds
// to connect, 2 minutes for a reply or a send, 10 minutes for the reply after the message data.
CSmtpConnection::CSmtpConnection(LPCSTR server, int port)
    : m_authenticate(TRUE), m_lastError("OK"), m_connected(FALSE), m_port(port),
      m_server(server != nullptr ? server : ""), m_offersAuthLogin(FALSE), m_offers8BitMime(FALSE),
      m_loggedIn(FALSE), m_inTransaction(FALSE),
      m_connectTimeout(30000), m_replyTimeout(120000), m_dataReplyTimeout(600000), m_sendTimeout(120000), m_aborted(FALSE)
{
    AfxSocketInit();
}

CSmtpConnection::~CSmtpConnection()
{
    // May still send QUIT and wait for its reply, so destroying an open connection can take time.
    Close();
    Wipe(m_password);
}

void CSmtpConnection::SetAccount(LPCSTR user, LPCSTR password, BOOL authenticate)
{
    m_user = user != nullptr ? user : "";
    // Wiped before the assignment, which could otherwise free the old buffer with the password
    // still in it. A session already logged in keeps that login.
    Wipe(m_password);
    if (password != nullptr)
        m_password = password;
    m_authenticate = authenticate ? TRUE : FALSE;
}

// Each read and send sets its own time-out on the socket first, so new values apply from the next
// one on.
void CSmtpConnection::SetTimeouts(DWORD connectMs, DWORD replyMs, DWORD dataReplyMs, DWORD sendMs)
{
    m_connectTimeout = connectMs;
    m_replyTimeout = replyMs;
    m_dataReplyTimeout = dataReplyMs;
    m_sendTimeout = sendMs;
}

void CSmtpConnection::Abort()
{
    // The flag is set before the call is cancelled, so that the interrupted method finds it when
    // it wakes.
    m_aborted = TRUE;
    m_socket.CancelBlockingCall();
}

// More than a query: when the flag is set it also records "Cancelled" and disconnects, so callers
// must return at once and leave m_lastError alone.
BOOL CSmtpConnection::Aborted()
{
    if (!m_aborted)
        return FALSE;
    m_lastError = kCancelled;
    Disconnect();
    return TRUE;
}

// Leaves m_lastError as it is, so a caller can set the reason before or after.
void CSmtpConnection::Disconnect()
{
    m_socket.Close();
    m_reader.reset();
    m_connected = FALSE;
    m_loggedIn = FALSE;
    m_inTransaction = FALSE;
}

BOOL CSmtpConnection::ReadReply(SmtpReply& reply, DWORD timeoutMs)
{
    // Tests the reader, not m_connected, because Open needs replies before it marks the connection
    // as up.
    if (!m_reader)
    {
        m_lastError = "Must be connected";
        return FALSE;
    }
    if (Aborted())
        return FALSE;
    m_socket.SetTimeout(timeoutMs);
    for (;;)
    {
        // The reader is asked before the socket, since an earlier receive may already have brought
        // this reply.
        switch (m_reader->Next(reply))
        {
        case SmtpReplyStatus::Complete:
            return TRUE;
        case SmtpReplyStatus::Invalid:
            m_lastError = "Invalid reply from server";
            Disconnect();
            return FALSE;
        case SmtpReplyStatus::NeedMore:
            break;
        }
        char buf[1024];
        int n = m_socket.Receive(buf, sizeof(buf));
        // Checked before the result is judged, or a cancelled receive would be reported as a
        // socket error.
        if (Aborted())
            return FALSE;
        if (n > 0)
        {
            m_reader->Feed(buf, (size_t)n);
            continue;
        }
        // Zero means the server closed its side and sets no error code. The code is fetched before
        // Disconnect, whose socket calls could replace it.
        int error = n == 0 ? 0 : CAsyncSocket::GetLastError();
        if (n == 0 || error == kWsaConnReset)
            m_lastError = "Connection closed by the server";
        else if (error == kWsaTimedOut)
            m_lastError = kTimedOut;
        else
            m_lastError = "Socket Error";
        Disconnect();
        return FALSE;
    }
}

// A wrong code sets the error but keeps the connection. The reply is handed out for a wrong code
// too, but not when reading failed.
BOOL CSmtpConnection::Expect(int code, LPCSTR failureText, DWORD timeoutMs, SmtpReply* pReply)
{
    SmtpReply reply;
    if (!ReadReply(reply, timeoutMs))
        return FALSE;
    const bool expected = reply.code == code;
    // The text is built before the reply is moved from below.
    if (!expected)
        m_lastError = SmtpFailureText(reply, failureText).c_str();
    if (pReply != nullptr)
        *pReply = std::move(reply);
    return expected ? TRUE : FALSE;
}

// Sends in pieces so that the time-out, the cancel check and the progress report apply to each.
// With progress on, 40000 bytes go as 16384, 16384 and 7232, reported as 0, 16384, 32768 and
// 40000.
BOOL CSmtpConnection::SendText(const char* text, size_t length, bool reportProgress)
{
    const uint64_t total = length;
    uint64_t written = 0;
    if (reportProgress && m_progress)
        m_progress(0, total);
    while (length > 0)
    {
        if (Aborted())
            return FALSE;
        size_t piece = length < kSendPiece ? length : kSendPiece;
        m_socket.SetTimeout(m_sendTimeout);
        int sent = m_socket.Send(text, (int)piece);
        if (Aborted())
            return FALSE;
        if (sent == SOCKET_ERROR)
        {
            int error = CAsyncSocket::GetLastError();
            m_lastError = error == kWsaTimedOut ? kTimedOut
                          : error == kWsaConnReset ? "Connection closed by the server"
                                                   : "Socket Error";
            Disconnect();
            return FALSE;
        }
        text += piece;
        length -= piece;
        written += piece;
        if (reportProgress && m_progress)
            m_progress(written, total);
    }
    // The last progress call may itself have led to a cancel.
    return !Aborted();
}

BOOL CSmtpConnection::SendLine(LPCSTR line)
{
    std::string text = line;
    text += "\r\n";
    return SendText(text.data(), text.size());
}

BOOL CSmtpConnection::Open()
{
    if (m_connected)
        return TRUE;
    if (Aborted())
        return FALSE;
    // Must exist before the first Expect; every failure path below drops it again through
    // Disconnect.
    m_reader.reset(new CSmtpReplyReader());
    if (!m_socket.Create())
    {
        m_lastError = "Unable to create the socket.";
        Disconnect();
        return FALSE;
    }
    m_socket.SetTimeout(m_connectTimeout);
    if (!m_socket.Connect(m_server, (UINT)m_port))
    {
        // Cancellation comes first so that its message is not overwritten by the connect error.
        if (Aborted())
            return FALSE;
        m_lastError = CAsyncSocket::GetLastError() == kWsaTimedOut ? kTimedOut : "Unable to connect to server";
        Disconnect();
        return FALSE;
    }
    if (!Expect(220, "SMTP server not available", m_replyTimeout))
    {
        if (Aborted())
            return FALSE;
        m_lastError = "Server didn't respond.";
        Disconnect();
        return FALSE;
    }
    std::string domain = ClientDomain();
    SmtpReply ehlo;
    if (!SendLine(("EHLO " + domain).c_str()) || !ReadReply(ehlo, m_replyTimeout))
    {
        Disconnect();
        return FALSE;
    }
    if (ehlo.code == 250)
    {
        // A missing AUTH LOGIN is no failure yet; Login reports it if a login is needed.
        m_offersAuthLogin = EhloOffersAuthLogin(ehlo) ? TRUE : FALSE;
        m_offers8BitMime = EhloOffers(ehlo, "8BITMIME") ? TRUE : FALSE;
    }
    else if ((ehlo.code == 500 || ehlo.code == 502) && !m_authenticate)
    {
        // An old server without extensions: enough when no login is needed.
        m_offersAuthLogin = FALSE;
        m_offers8BitMime = FALSE;
        if (!SendLine(("HELO " + domain).c_str()) || !Expect(250, kServerError, m_replyTimeout))
        {
            Disconnect();
            return FALSE;
        }
    }
    else
    {
        // HELO brings no extensions, so a server that does not know EHLO cannot offer the login
        // that was asked for.
        if (ehlo.code == 500 || ehlo.code == 502)
            m_lastError = kNoAuthLogin;
        else
            m_lastError = SmtpFailureText(ehlo, kServerError).c_str();
        Disconnect();
        return FALSE;
    }
    // Set only after the greeting and EHLO or HELO succeeded, so SendMail and Send never run on a
    // half-open session.
    m_connected = TRUE;
    return TRUE;
}

// Uses no socket, so a mail that fails here leaves the session as it was. Cc or Bcc recipients
// alone are not enough.
BOOL CSmtpConnection::PrepareMail(COutgoingMail& mail)
{
    // A malformed entry first: it may be why no To recipient is left.
    CString error;
    if (!mail.CheckHeaderValues(error))
    {
        m_lastError = error;
        return FALSE;
    }
    if (mail.RecipientCount(COutgoingMail::kTo) == 0)
    {
        m_lastError = "No Recipients";
        return FALSE;
    }
    if (!mail.FormatMail())
    {
        m_lastError = mail.FormatError();
        return FALSE;
    }
    return TRUE;
}

BOOL CSmtpConnection::SendMail(COutgoingMail& mail)
{
    if (!m_connected)
    {
        m_lastError = "Must be connected";
        return FALSE;
    }
    return PrepareMail(mail) && Send(mail);
}

BOOL CSmtpConnection::Login()
{
    if (!m_offersAuthLogin)
    {
        m_lastError = kNoAuthLogin;
        return FALSE;
    }
    if (!SendLine("AUTH LOGIN") || !Expect(334, kServerError, m_replyTimeout))
        return FALSE;
    // The server asks twice with 334, first for the user and then for the password, each answered
    // in base64: "user" goes as "dXNlcg==".
    std::string user = Base64Encode((LPCSTR)m_user, (size_t)m_user.GetLength());
    if (!SendLine(user.c_str()) || !Expect(334, kServerError, m_replyTimeout))
        return FALSE;
    std::string secret = Base64Encode(m_password.data(), m_password.size());
    // Not sent through SendLine, which would make a further copy that is not wiped. The wipe comes
    // before the result is looked at, so it happens on failure too.
    secret += "\r\n";
    BOOL sent = SendText(secret.data(), secret.size());
    Wipe(secret);
    return sent && Expect(235, kServerError, m_replyTimeout);
}

// Expects a mail already formatted by PrepareMail, since it sends m_header and m_body as they
// stand.
BOOL CSmtpConnection::Send(COutgoingMail& mail)
{
    if (!m_connected)
    {
        m_lastError = "Must be connected";
        return FALSE;
    }
    if (m_authenticate && !m_loggedIn)
    {
        if (!Login())
            return FALSE;
        m_loggedIn = TRUE;
    }
    // A transaction that an earlier send left open is dropped first.
    if (m_inTransaction)
    {
        if (!SendLine("RSET") || !Expect(250, kServerError, m_replyTimeout))
            return FALSE;
        m_inTransaction = FALSE;
    }

    std::string message((LPCSTR)mail.m_header, (size_t)mail.m_header.GetLength());
    message.append((LPCSTR)mail.m_body, (size_t)mail.m_body.GetLength());
    // Header and body are checked together; the BODY parameter needs both a byte above 127 and a
    // server that offers 8BITMIME.
    bool eightBit = HasEightBitBytes(message);

    CString command;
    command.Format("MAIL FROM:<%s>%s", (LPCSTR)mail.m_from, eightBit && m_offers8BitMime ? " BODY=8BITMIME" : "");
    if (!SendLine(command) || !Expect(250, kServerError, m_replyTimeout))
        return FALSE;
    // From here to the end of the data, a return that keeps the connection leaves this set, and
    // the next Send starts with RSET.
    m_inTransaction = TRUE;

    int accepted = 0;
    SmtpReply lastRefusal;
    CString refused;
    // The envelope takes all three lists, so Bcc recipients are named to the server here like the
    // others.
    for (const std::vector<MailRecipient>* pList : {&mail.m_to, &mail.m_cc, &mail.m_bcc})
    {
        for (const MailRecipient& r : *pList)
        {
            command.Format("RCPT TO:<%s>", (LPCSTR)r.address);
            SmtpReply reply;
            if (!SendLine(command) || !ReadReply(reply, m_replyTimeout))
                return FALSE;
            // 251 means the server will forward the mail, so it counts as accepted. Other codes
            // are noted and the loop goes on: one refusal among three recipients still sends to
            // two.
            if (reply.code == 250 || reply.code == 251)
            {
                ++accepted;
                continue;
            }
            lastRefusal = std::move(reply);
            if (!refused.IsEmpty())
                refused += ", ";
            refused += r.address;
        }
    }
    // With nobody to deliver to, DATA is not sent; the error quotes the last refusal.
    if (accepted == 0)
    {
        m_lastError = SmtpFailureText(lastRefusal, kServerError).c_str();
        return FALSE;
    }

    if (!SendLine("DATA") || !Expect(354, kNotReadyForData, m_replyTimeout))
        return FALSE;
    std::string data = SmtpDataBlock(message);
    if (!SendText(data.data(), data.size(), true))
        return FALSE;
    // The end mark closes the transaction whatever the server answers.
    m_inTransaction = FALSE;
    // Waits longer than for other replies, because a server may process the whole message before
    // it answers.
    if (!Expect(250, kServerError, m_dataReplyTimeout))
        return FALSE;
    // FALSE here does not mean unsent: the accepted recipients have the mail, and sending it again
    // to everyone would give them a second copy.
    if (!refused.IsEmpty())
    {
        m_lastError = "Not delivered to: " + refused;
        return FALSE;
    }
    m_lastError = "OK";
    return TRUE;
}

BOOL CSmtpConnection::Close()
{
    if (!m_connected)
    {
        // Frees what a failed or dropped session may have left; closing an unopened connection
        // counts as success.
        Disconnect();
        return TRUE;
    }
    if (Aborted())
        return FALSE;
    // The result only tells whether the server answered 221; the connection is dropped either way.
    BOOL ok = SendLine("QUIT") && Expect(221, kNoTermination, m_replyTimeout);
    Disconnect();
    return ok;
}
