#!/usr/bin/python3
"""What a program listening on the accessibility bus hears: every object, window and focus
event, from the moment it says "ready" on its output, one JSON line each in RECORD: the
event's type, its two numbers and its data where that is a value (a string, a number) rather
than a node. It runs beside the end-to-end run, as a screen reader would, until it is killed.

Usage: accessibility_events.py RECORD
"""

import json
import sys

import pyatspi


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 64
    record = open(sys.argv[1], "w", encoding="utf-8")

    def heard(event):
        data = event.any_data
        if not isinstance(data, (str, int, float, bool)):
            data = None  # a node: what it tells is read from the tree
        record.write(json.dumps([event.type, event.detail1, event.detail2, data],
                                ensure_ascii=False) + "\n")
        record.flush()

    # The kinds, as a listener registers them, whose events a Qt program sends.
    pyatspi.Registry.registerEventListener(heard, "object", "window", "focus")
    print("ready", flush=True)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
