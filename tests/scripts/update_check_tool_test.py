#!/usr/bin/env python3
"""velorin-update-check against small servers on 127.0.0.1.

  update_check_tool_test.py PATH-TO-velorin-update-check

A download page holding a right-to-left override is printed with the override as an escape, and a server
that sends header bytes without end sees the connection closed well before the program exits.
"""
import socket
import subprocess
import sys
import threading
import time
import unittest

TOOL = None


class OneConnectionServer:
    """Accepts one connection, reads the request and hands the socket to `answer`."""

    def __init__(self, answer):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.answer = answer
        self.closed_after = None
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def url(self):
        return f"http://127.0.0.1:{self.port}/version.json"

    def serve(self):
        client, _ = self.listener.accept()
        with client:
            request = b""
            while b"\r\n\r\n" not in request:
                chunk = client.recv(4096)
                if not chunk:
                    return
                request += chunk
            arrived = time.monotonic()
            try:
                self.answer(client)
            except OSError:
                pass
            self.closed_after = time.monotonic() - arrived

    def close(self):
        self.listener.close()


def run(*arguments, timeout=60):
    started = time.monotonic()
    done = subprocess.run([TOOL, "--allow-loopback-http", "--current", "1.0.0", *arguments],
                          capture_output=True, timeout=timeout)
    return done.stdout.decode("utf-8", "replace"), time.monotonic() - started


class UpdateCheckToolTest(unittest.TestCase):
    def test_a_page_with_a_right_to_left_override_is_printed_with_an_escape(self):
        body = '{"version": "9.0", "page": "https://127.0.0.1/\\u202Egnp.exe"}'.encode()

        def answer(client):
            client.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s" % (len(body), body))

        server = OneConnectionServer(answer)
        output, _ = run(server.url())
        server.close()
        self.assertIn("update outcome=available version=9.0 page=https://127.0.0.1/", output)
        self.assertIn("gnp.exe", output)
        self.assertNotIn("\u202e", output)

    def test_endless_header_bytes_are_cut_off_and_the_connection_closed(self):
        def answer(client):
            client.sendall(b"HTTP/1.1 200 OK\r\nX-Flood: ")
            piece = b"a" * 65536
            # Until the client goes; at most two minutes, should it never go.
            deadline = time.monotonic() + 120
            while time.monotonic() < deadline:
                client.sendall(piece)

        server = OneConnectionServer(answer)
        output, took = run("--deadline", "3", server.url())
        server.thread.join(timeout=10)
        server.close()
        self.assertIn("update outcome=failed", output)
        self.assertIsNotNone(server.closed_after, "the server never saw the connection close")
        # The cap on the answer's bytes ends it long before the deadline; a loaded machine gets room.
        self.assertLess(server.closed_after, 3 + 10)
        self.assertLess(server.closed_after, took)


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
