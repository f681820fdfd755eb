#!/usr/bin/python3
"""A real SMTP server (aiosmtpd) on 127.0.0.1 for the client tests. Prints its
port, then stores each accepted message as OUTDIR/<n>.eml and its envelope as
OUTDIR/<n>.env (lines "from <addr>", "rcpt <addr>", "auth <login>", "option
<mail option>"). Recipients whose address starts with "refuse" are refused.
Exits when OUTDIR/stop appears, or after five minutes.

usage: smtp_server.py OUTDIR USER PASSWORD [--auth-required]
"""
import asyncio
import os
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith('refuse'):
            return '550 5.1.1 refused here'
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.outdir, str(self.count))
        with open(base + '.eml', 'wb') as f:
            f.write(envelope.original_content)
        with open(base + '.env', 'w') as f:
            f.write('from %s\n' % envelope.mail_from)
            for r in envelope.rcpt_tos:
                f.write('rcpt %s\n' % r)
            f.write('auth %s\n' % (session.auth_data if session.authenticated else '-'))
            for o in envelope.mail_options:
                f.write('option %s\n' % o)
        return '250 Message accepted'


def main():
    outdir, user, password = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
    auth_required = '--auth-required' in sys.argv[4:]

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login.decode() if ok else None)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    handler = Handler(outdir)

    def factory():
        return SMTP(handler, hostname='orvane-test', auth_require_tls=False, auth_required=auth_required,
                    authenticator=authenticator, loop=loop)

    server = loop.run_until_complete(loop.create_server(factory, host='127.0.0.1', port=0))
    print(server.sockets[0].getsockname()[1], flush=True)

    async def watch():
        for _ in range(3000):
            if os.path.exists(os.path.join(outdir, 'stop')):
                return
            await asyncio.sleep(0.1)

    loop.run_until_complete(watch())
    server.close()
    loop.run_until_complete(server.wait_closed())


if __name__ == '__main__':
    main()
