"""A loopback HTTP server for the update-check tests.

Serves the files of a folder on 127.0.0.1 on a free port and prints "PORT <n>" once
ready. A missing file gives 404; the path /stall accepts the request and never answers.
Runs until killed.
"""
import http.server
import os
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."

    def do_GET(self):
        if self.path == "/stall":
            time.sleep(3600)
            return
        name = os.path.join(self.root, os.path.basename(self.path))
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
