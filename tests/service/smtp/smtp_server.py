"""Loopback SMTP server for the mail client tests, run by Debian's /usr/bin/python3.

Listens on 127.0.0.1 on a free port, prints "PORT <n>" once it accepts connections, and
stores every delivered mail in --out as <n>.eml (the bytes as received after DATA, with
the dot-stuffing undone) and <n>.json (envelope, login, mechanism, whether TLS was on).
--refuse ADDRESS refuses that recipient with 550; --refuse-message refuses every message
after DATA with 554 and stores nothing. Ends when its standard input closes.
"""
import argparse
import asyncio
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Recorder:
    def __init__(self, out_dir, refused, refuse_message):
        self.out_dir = out_dir
        self.refused = refused
        self.refuse_message = refuse_message
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refused:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.refuse_message:
            return "554 5.7.1 Message refused"
        self.count += 1
        base = os.path.join(self.out_dir, str(self.count))
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        os.rename(base + ".eml.part", base + ".eml")
        info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": session.auth_data.login.decode() if session.authenticated else None,
            "tls": session.ssl is not None or server.transport.get_extra_info("sslcontext") is not None,
        }
        with open(base + ".json.part", "w") as f:
            json.dump(info, f)
        os.rename(base + ".json.part", base + ".json")
        return "250 2.0.0 stored as %d" % self.count


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=["plain", "starttls", "implicit"], required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--auth", help="user:password that the server accepts")
    parser.add_argument("--out", required=True)
    parser.add_argument("--refuse", action="append", default=[], help="recipient refused with 550")
    parser.add_argument("--refuse-message", action="store_true", help="refuse every message with 554")
    args = parser.parse_args()

    context = None
    if args.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    user = password = None
    if args.auth:
        user, password = args.auth.split(":", 1)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == user
              and auth_data.password.decode() == password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    recorder = Recorder(args.out, set(args.refuse), args.refuse_message)

    def factory():
        kwargs = {}
        if args.auth:
            kwargs["authenticator"] = authenticator
            # Loopback and implicit TLS are allowed to log in without STARTTLS.
            kwargs["auth_require_tls"] = args.mode == "starttls"
        if args.mode == "starttls":
            kwargs["tls_context"] = context
        return SMTP(recorder, hostname="test.localdomain", **kwargs)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        factory, host="127.0.0.1", port=0,
        ssl=context if args.mode == "implicit" else None))
    port = server.sockets[0].getsockname()[1]
    print("PORT %d" % port, flush=True)

    stop = loop.create_future()
    loop.add_reader(sys.stdin.fileno(), lambda: stop.done() or
                    (not sys.stdin.buffer.read1(4096) and stop.set_result(None)))
    loop.run_until_complete(stop)
    server.close()
    loop.run_until_complete(server.wait_closed())


if __name__ == "__main__":
    main()
