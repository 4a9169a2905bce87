"""A loopback HTTP server for the update-check tests.

Serves the files of a folder on 127.0.0.1 on a free port and prints "PORT <n>" once
ready. A missing file gives 404. Runs until killed. Some paths behave as slow servers:

  /stall                      accepts the request and never answers
  /dribble?every=S&body=TEXT  answers at once with the headers, then sends TEXT one
                              byte every S seconds
  /trickle?every=S            answers at once with the headers of a long body, then
                              sends a byte every S seconds, never ending
"""
import http.server
import os
import sys
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."

    def slow_body(self, body, every, length):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(length))
        self.end_headers()
        self.wfile.flush()
        for i in range(len(body)):
            time.sleep(every)
            self.wfile.write(body[i:i + 1])
            self.wfile.flush()

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/stall":
            time.sleep(3600)
            return
        if url.path == "/dribble":
            body = query.get("body", ["1.6"])[0].encode("utf-8")
            self.slow_body(body, float(query.get("every", ["1"])[0]), len(body))
            return
        if url.path == "/trickle":
            self.slow_body(b"9" * 100000, float(query.get("every", ["0.5"])[0]), 100000)
            return
        name = os.path.join(self.root, os.path.basename(url.path))
        if not os.path.isfile(name):
            body = b"<html><body>Not Found</body></html>"
            self.send_response(404)
        else:
            with open(name, "rb") as f:
                body = f.read()
            self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    Handler.root = sys.argv[1]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
