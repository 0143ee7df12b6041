#!/usr/bin/env python3
"""Lists the functions of one binary that a callgrind profile saw run, in the order the profile
first names them, one mangled name per line (the linker's symbol-ordering format).

usage: order_from_callgrind.py <callgrind.out> <binary path suffix> > startup-order.txt
The profile must be written with --demangle=no, so that the names are the linker's own."""

import re
import sys


def main():
    profile, binary = sys.argv[1], sys.argv[2]
    objects, functions = {}, {}
    current_object = called_object = None
    seen, order = set(), []
    entry = re.compile(r'^(c?ob|c?fn)=\((\d+)\)(?: (.*))?$')
    with open(profile, errors='replace') as lines:
        for line in lines:
            match = entry.match(line.rstrip('\n'))
            if not match:
                continue
            kind, key, name = match.groups()
            if kind in ('ob', 'cob'):
                if name:
                    objects[key] = name
                if kind == 'ob':
                    current_object, called_object = objects[key], None
                else:
                    called_object = objects[key]
                continue
            if name:
                functions[key] = name
            owner = current_object if kind == 'fn' else (called_object or current_object)
            if kind == 'cfn':
                called_object = None
            if owner and owner.endswith(binary) and functions[key] not in seen:
                seen.add(functions[key])
                order.append(functions[key])
    sys.stdout.write(''.join(name + '\n' for name in order))


if __name__ == '__main__':
    main()
