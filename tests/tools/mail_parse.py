#!/usr/bin/python3
"""Parses a message file with Python's email package and reports, one fact a
line ("key<TAB>value"): defects of the message and of every part, the
decoded To, Cc, Subject and From, the Date as Unix seconds, and each part's
content type, charset, transfer encoding, decoded file name (and the name
on its Content-Type line) and body (attachments written to OUTDIR/part<n>,
text parts' lines reported).

Also what Python forgives but other readers may not: defects of the address,
subject and disposition headers ("header-defect"), an RFC 2047 word that
does not decode on its own in its charset, as when it ends inside a
character ("word-error"), a header line over 78 characters and any line
over 998 bytes ("long-line").

usage: mail_parse.py MESSAGE OUTDIR
"""
import base64
import binascii
import email
import email.header
import email.policy
import email.utils
import os
import quopri
import re
import sys

ENCODED_WORD = re.compile(rb'=\?([^?]+)\?([BbQq])\?([^?]*)\?=')


def word_errors(raw_header):
    """The encoded words of a header that do not decode on their own."""
    bad = []
    for m in ENCODED_WORD.finditer(raw_header):
        charset, kind, text = m.group(1).decode('ascii'), m.group(2), m.group(3)
        try:
            if kind in b'Bb':
                data = base64.b64decode(text, validate=True)
            else:
                data = quopri.decodestring(text.replace(b'_', b' '), header=True)
            data.decode(charset, errors='strict')
        except (binascii.Error, UnicodeDecodeError, LookupError):
            bad.append(m.group(0).decode('ascii', 'replace'))
    return bad


def raw_facts(raw, boundary):
    """Line limits and encoded words, from the bytes."""
    out = []
    in_header = True
    fields = []
    for line in raw.split(b'\r\n'):
        if len(line) > 998:
            out.append(('long-line', '%d bytes' % len(line)))
        if boundary is not None and line.startswith(b'--' + boundary):
            in_header, fields = True, []
            continue
        if not in_header:
            continue
        if line:
            if len(line) > 78:
                out.append(('long-line', line.decode('ascii', 'replace')))
            # A folded line continues the field before it.
            if line[:1] in (b' ', b'\t') and fields:
                fields[-1] += line
            else:
                fields.append(line)
            continue
        in_header = False
        for field in fields:
            for bad in word_errors(field):
                out.append(('word-error', bad))
    return out


def main():
    with open(sys.argv[1], 'rb') as f:
        raw = f.read()
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    out = []
    for part in msg.walk():
        for d in part.defects:
            out.append(('defect', type(d).__name__))
        if 'Content-Disposition' in part:
            for d in part['Content-Disposition'].defects:
                out.append(('header-defect', 'Content-Disposition: ' + type(d).__name__))
    for key in ('From', 'To', 'Cc', 'Bcc', 'Subject', 'X-Mailer'):
        if key in msg:
            out.append((key.lower(), str(msg[key])))
            for d in msg[key].defects:
                out.append(('header-defect', key + ': ' + type(d).__name__))
    boundary = msg.get_boundary()
    out.extend(raw_facts(raw, boundary.encode('ascii') if boundary else None))
    # Each To entry's name decoded on its own: policy.default (Python 3.11)
    # keeps the blank between two encoded words of a name, which RFC 2047
    # drops.
    raw_to = email.message_from_bytes(raw, policy=email.policy.compat32).get('To')
    if raw_to is not None:
        for name, addr in email.utils.getaddresses([raw_to]):
            decoded = str(email.header.make_header(email.header.decode_header(name)))
            out.append(('to-entry', '%s|%s' % (decoded, addr)))
    out.append(('date', str(int(email.utils.parsedate_to_datetime(msg['Date']).timestamp()))))
    out.append(('content-type', msg.get_content_type()))
    n = 0
    for part in msg.iter_parts():
        n += 1
        out.append(('part-type', part.get_content_type()))
        if part.get_content_charset() is not None:
            out.append(('part-charset', part.get_content_charset()))
        out.append(('part-encoding', part.get('Content-Transfer-Encoding', '')))
        if part.get_content_maintype() == 'text':
            out.append(('part-text', part.get_content().replace('\r\n', '\n').replace('\n', '\\n')))
        else:
            name = part.get_filename()
            out.append(('part-filename', name))
            if part['Content-Type'].params.get('name') is not None:
                out.append(('part-name', part['Content-Type'].params['name']))
            with open(os.path.join(sys.argv[2], 'part%d' % n), 'wb') as f:
                f.write(part.get_payload(decode=True))
    for key, value in out:
        sys.stdout.buffer.write(('%s\t%s\n' % (key, value)).encode('utf-8', 'surrogateescape'))


if __name__ == '__main__':
    main()
