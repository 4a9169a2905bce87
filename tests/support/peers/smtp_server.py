"""A loopback SMTP server for the mail tests.

Listens on 127.0.0.1 on a free port, prints "PORT <n>" once ready, and writes every
message it accepts as one JSON file (envelope sender, recipients, login, data) into the
output folder, named in order of arrival. Runs until killed.

  --auth USER:PASSWORD   AUTH required (offered without TLS: loopback only)
  --refuse ADDRESS       RCPT TO of that address is refused with a two-line reply
  --all                  listen on every address, not only the loopback
"""
import argparse
import asyncio
import json
import os
import socket

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, outdir, refuse):
        self.outdir = outdir
        self.refuse = refuse
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse and address == self.refuse:
            return "550-5.1.1 <%s>: Recipient address rejected\r\n550 5.1.1 User unknown here" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        login = session.login_data
        if isinstance(login, bytes):
            login = login.decode("utf-8", "replace")
        record = {
            "from": envelope.mail_from,
            "rcpt": envelope.rcpt_tos,
            "login": login,
            "data": envelope.original_content.decode("utf-8", "replace"),
        }
        name = os.path.join(self.outdir, "msg-%04d.json" % self.count)
        with open(name + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f)
        os.rename(name + ".tmp", name)
        return "250 Message accepted for delivery"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("outdir")
    p.add_argument("--auth")
    p.add_argument("--refuse")
    p.add_argument("--all", action="store_true")
    a = p.parse_args()
    handler = Handler(a.outdir, a.refuse)
    kwargs = {"enable_SMTPUTF8": True}
    if a.auth:
        user, password = a.auth.split(":", 1)

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = (isinstance(auth_data, LoginPassword)
                  and auth_data.login == user.encode()
                  and auth_data.password == password.encode())
            if ok:
                return AuthResult(success=True, auth_data=auth_data)
            return AuthResult(success=False, handled=False)

        kwargs.update(authenticator=authenticator, auth_required=True, auth_require_tls=False)
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("0.0.0.0" if a.all else "127.0.0.1", 0))
    sock.listen(16)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    loop.run_until_complete(loop.create_server(lambda: SMTP(handler, **kwargs), sock=sock))
    print("PORT %d" % sock.getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    main()
