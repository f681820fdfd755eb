#!/usr/bin/python3
"""Parses a message file with Python's email package and reports, one fact a
line ("key<TAB>value"): defects of the message and of every part, the
decoded To, Cc, Subject and From, the Date as Unix seconds, and each part's
content type, decoded file name and body (attachments written to
OUTDIR/part<n>, text parts' lines reported).

usage: mail_parse.py MESSAGE OUTDIR
"""
import email
import email.policy
import email.utils
import os
import sys


def main():
    with open(sys.argv[1], 'rb') as f:
        raw = f.read()
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    out = []
    for part in msg.walk():
        for d in part.defects:
            out.append(('defect', type(d).__name__))
    for key in ('From', 'To', 'Cc', 'Bcc', 'Subject', 'X-Mailer'):
        if key in msg:
            out.append((key.lower(), str(msg[key])))
    if 'To' in msg:
        for name, addr in email.utils.getaddresses([str(msg['To'])]):
            out.append(('to-entry', '%s|%s' % (name, addr)))
    out.append(('date', str(int(email.utils.parsedate_to_datetime(msg['Date']).timestamp()))))
    out.append(('content-type', msg.get_content_type()))
    n = 0
    for part in msg.iter_parts():
        n += 1
        out.append(('part-type', part.get_content_type()))
        if part.get_content_maintype() == 'text':
            out.append(('part-text', part.get_content().replace('\r\n', '\n').replace('\n', '\\n')))
        else:
            name = part.get_filename()
            out.append(('part-filename', name))
            with open(os.path.join(sys.argv[2], 'part%d' % n), 'wb') as f:
                f.write(part.get_payload(decode=True))
    for key, value in out:
        sys.stdout.buffer.write(('%s\t%s\n' % (key, value)).encode('utf-8', 'surrogateescape'))


if __name__ == '__main__':
    main()
