#!/usr/bin/env python3
"""Readies the back-end peer at BASE for the signed-in start-up: the customer's own tickets fill a
page of the list (20), and a session token is issued for that customer. Prints the token and the
user's record as the client keeps it, on two lines.

Usage: session.py BASE
"""
import json
import sys
import urllib.request

EMAIL = "customer@acme.test"
USER = {"id": 4, "email": EMAIL, "name": "Carla Cliente", "role": "CUSTOMER", "tenantId": 1}


def call(base, method, path, body=None, token=None):
    request = urllib.request.Request(base + path, method=method, data=None if body is None else json.dumps(body).encode())
    request.add_header("Content-Type", "application/json")
    if token:
        request.add_header("Authorization", "Bearer " + token)
    with urllib.request.urlopen(request) as reply:
        return json.loads(reply.read() or b"null")


def main():
    base = sys.argv[1]
    token = call(base, "POST", "/__test/token", {"email": EMAIL})["token"]
    mine = call(base, "GET", "/api/tickets?scope=mine&page=1&limit=20", token=token).get("tickets") or []
    for i in range(len(mine), 20):
        call(base, "POST", "/api/tickets", {"title": f"Richiesta di assistenza n. {i + 1}",
                                            "description": "Il modulo di contatto non invia le e-mail.",
                                            "priority": ["LOW", "MEDIUM", "HIGH"][i % 3]}, token=token)
    print(token)
    print(json.dumps(USER))


if __name__ == "__main__":
    main()
