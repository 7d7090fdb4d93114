#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# A time-stamping authority (RFC 3161) for the signing test, on 127.0.0.1
# of the test's own network namespace: each request that is posted is
# answered by openssl ts -reply, with the configuration in the folder it
# is started in (its certificate, key and serial file).
# usage: timestamp-authority.py PORT CONFIG
import http.server
import subprocess
import sys


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        reply = subprocess.run(['openssl', 'ts', '-reply', '-config', sys.argv[2],
                                '-queryfile', '/dev/stdin', '-out', '/dev/stdout'],
                               input=query, capture_output=True, check=False)
        self.send_response(200 if reply.returncode == 0 else 500)
        self.send_header('Content-Type', 'application/timestamp-reply')
        self.send_header('Content-Length', str(len(reply.stdout)))
        self.end_headers()
        self.wfile.write(reply.stdout)

    def log_message(self, format, *args):  # pylint: disable=redefined-builtin
        sys.stderr.write('timestamp-authority.py: ' + format % args + '\n')


http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), Handler).serve_forever()
