#!/usr/bin/env python3
# Copied blocks in the QML files under a folder: runs of N or more consecutive significant lines
# (trimmed; blank lines, comments and lines of braces alone dropped) that stand identically in two
# places, counted as pairs of places (maximal runs), the longest listed first. A run found in more
# than 8 places is too common to list (as a `import QtQuick` header would be).
#   python3 tools/qml_copies.py src [N]        MOST=40 rows by default
import os, sys, collections
root = sys.argv[1]; N = int(sys.argv[2]) if len(sys.argv) > 2 else 6
files = {}
for d, _, fs in os.walk(root):
    for f in fs:
        if f.endswith('.qml'):
            p = os.path.join(d, f)
            lines = []
            for i, l in enumerate(open(p, encoding='utf-8', errors='replace')):
                s = l.strip()
                if not s or s.startswith('//') or set(s) <= set('{}()[];,'):
                    continue
                lines.append((i + 1, s))
            files[os.path.relpath(p, root)] = lines
win = collections.defaultdict(list)
for f, ls in files.items():
    for k in range(len(ls) - N + 1):
        win[tuple(s for _, s in ls[k:k + N])].append((f, k))
# pairs of window starts -> merge consecutive ones into runs
pairs = collections.defaultdict(set)
for key, occ in win.items():
    if len(occ) < 2 or len(occ) > 8:
        continue
    for a in range(len(occ)):
        for b in range(a + 1, len(occ)):
            (fa, ka), (fb, kb) = sorted([occ[a], occ[b]])
            if fa == fb and abs(ka - kb) < N:
                continue
            pairs[(fa, fb, ka - kb)].add(ka)
runs = []
for (fa, fb, off), starts in pairs.items():
    s = sorted(starts); beg = prev = s[0]
    for x in s[1:] + [None]:
        if x is not None and x == prev + 1:
            prev = x; continue
        runs.append((prev - beg + N, fa, files[fa][beg][0], fb, files[fb][beg - off][0]))
        if x is not None: beg = prev = x
runs.sort(reverse=True)
lines = sum(r[0] for r in runs)
print(f"{len(runs)} copied blocks of {N}+ identical lines in {len(files)} QML files ({lines} lines on the copied side)")
for r in runs[:int(os.environ.get('MOST', '40'))]:
    print(f"  {r[0]:4d} lines  {r[1]}:{r[2]} ~ {r[3]}:{r[4]}")
