"""A loopback SMTP server for the mail tests.

Listens on 127.0.0.1 on a free port, prints "PORT <n>" once ready, and writes every
message it accepts as one JSON file (envelope sender, recipients, login, whether the
session was under TLS, the data, and the address headers as Python's email package
reads them back) into the output folder, named in order of arrival. Runs until killed.

  --auth USER:PASSWORD   AUTH required (offered without TLS: loopback only)
  --refuse ADDRESS       RCPT TO of that address is refused with a two-line reply
  --refuse-lines N       ... with a reply of N lines instead
  --all                  listen on every address, not only the loopback
  --tls CERT KEY         offer STARTTLS with this certificate (PEM files)
  --delay-data SECONDS   wait this long before answering a message's data; the file
                         "data-received" appears in the output folder when it came in
  --dribble-data SECONDS answer a message's data one byte every SECONDS
"""
import argparse
import asyncio
import email
import email.policy
import json
import os
import socket
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def address_headers(raw):
    """The From, To and CC headers as [display name, address] pairs, as a careful
    reader (Python's email package) understands them."""
    out = {}
    try:
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        for name in ("From", "To", "CC"):
            header = msg[name]
            if header is None:
                continue
            out[name.lower()] = [[a.display_name, a.addr_spec] for a in header.addresses]
            out[name.lower() + "_defects"] = [type(d).__name__ for d in header.defects]
    except Exception as error:  # noqa: BLE001 - reported to the test, not hidden
        out["error"] = repr(error)
    return out


class Handler:
    def __init__(self, outdir, refuse, refuse_lines, delay_data, data_reply):
        self.outdir = outdir
        self.data_reply = data_reply
        self.refuse = refuse
        self.refuse_lines = refuse_lines
        self.delay_data = delay_data
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse and address == self.refuse:
            if self.refuse_lines:
                lines = ["550-5.1.1 line %d of the refusal of <%s>" % (i + 1, address)
                         for i in range(self.refuse_lines - 1)]
                return "\r\n".join(lines + ["550 5.1.1 User unknown here"])
            return "550-5.1.1 <%s>: Recipient address rejected\r\n550 5.1.1 User unknown here" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        if self.delay_data:
            with open(os.path.join(self.outdir, "data-received"), "w", encoding="utf-8"):
                pass
            await asyncio.sleep(self.delay_data)
        login = session.login_data
        if isinstance(login, bytes):
            login = login.decode("utf-8", "replace")
        record = {
            "from": envelope.mail_from,
            "rcpt": envelope.rcpt_tos,
            "login": login,
            "tls": session.ssl is not None,
            "data": envelope.original_content.decode("utf-8", "replace"),
            "headers": address_headers(envelope.original_content),
        }
        name = os.path.join(self.outdir, "msg-%04d.json" % self.count)
        with open(name + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f)
        os.rename(name + ".tmp", name)
        return self.data_reply


class DribblingSMTP(SMTP):
    """Sends its answer to a message's data one byte at a time."""

    dribble = 0.0

    async def smtp_DATA(self, arg):
        self._dribbling = True
        try:
            await super().smtp_DATA(arg)
        finally:
            self._dribbling = False

    async def push(self, status):
        if not getattr(self, "_dribbling", False) or not str(status).startswith("250"):
            return await super().push(status)
        response = (status if isinstance(status, bytes) else status.encode("ascii")) + b"\r\n"
        for i in range(len(response)):
            self._writer.write(response[i:i + 1])
            await self._writer.drain()
            if i + 1 < len(response):
                await asyncio.sleep(self.dribble)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("outdir")
    p.add_argument("--auth")
    p.add_argument("--refuse")
    p.add_argument("--refuse-lines", type=int, default=0)
    p.add_argument("--all", action="store_true")
    p.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    p.add_argument("--delay-data", type=float, default=0.0)
    p.add_argument("--dribble-data", type=float, default=0.0)
    a = p.parse_args()
    # A dribbled answer is kept short: "250 OK" and its line end, eight bytes.
    data_reply = "250 OK" if a.dribble_data else "250 Message accepted for delivery"
    handler = Handler(a.outdir, a.refuse, a.refuse_lines, a.delay_data, data_reply)
    kwargs = {"enable_SMTPUTF8": True}
    if a.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.tls[0], a.tls[1])
        kwargs["tls_context"] = context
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
    server_class = SMTP
    if a.dribble_data:
        server_class = DribblingSMTP
        DribblingSMTP.dribble = a.dribble_data
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("0.0.0.0" if a.all else "127.0.0.1", 0))
    sock.listen(16)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    loop.run_until_complete(loop.create_server(lambda: server_class(handler, **kwargs), sock=sock))
    print("PORT %d" % sock.getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    main()
