#!/usr/bin/env python3
"""Writes exact_cases.txt: sums, averages and rounded products of figures
from 1e-300 to 1e300, each worked out by Python's exact fractions, for
ExactDecimalTest to check the program's arithmetic against.

Every figure is the decimal its double shows (its shortest form, as Python's
repr writes it), as the program counts it. A result no finite double holds is
written "out". Run it again only to change the table (the seed keeps it the
same): python3 exact_cases.py > exact_cases.txt
"""
import random
from fractions import Fraction

rng = random.Random(58)


def exact(x):
    return Fraction(repr(x))


def nearest(f):
    try:
        return repr(float(f))
    except OverflowError:
        return "out"


def cents(f):
    return nearest(Fraction(round(f * 100), 100))


def figure():
    """One figure: an amount of a few decimals, a double of every digit, or a
    power of ten, anywhere from 1e-300 to 1e300, either sign."""
    kind = rng.random()
    if kind < 0.4:
        x = rng.randrange(1, 10**rng.randint(1, 17)) / 100
    elif kind < 0.8:
        x = float(f"{rng.random() + 0.1:.17g}e{rng.randint(-300, 300)}")
    else:
        x = float(f"1e{rng.randint(-300, 300)}")
    return -x if rng.random() < 0.3 else x


def sum_case():
    rows = [figure() for _ in range(rng.randint(1, 8))]
    # Large figures cancelling: what is left must be every digit of the rest.
    for x in list(rows):
        if rng.random() < 0.5:
            rows.append(-x)
    rows += [rng.randrange(1, 100000) / 100 for _ in range(rng.randint(0, 3))]
    rng.shuffle(rows)
    total = sum(map(exact, rows), Fraction(0))
    return f"sum {nearest(total)} {cents(total)} {nearest(total / len(rows))} : " + " ".join(map(repr, rows))


def percent():
    kind = rng.random()
    if kind < 0.5:
        return rng.choice([5, 7.5, 12.5, 15, 19.6, 20, 21, 33.333, 100, 150])
    return figure()


def product_case():
    a, p = figure(), percent()
    kind = rng.choice(["less", "included", "ratio", "percent", "times"])
    A, P = exact(a), exact(p)
    if kind == "less":
        return f"less {cents(A * (100 - P) / 100)} : {a!r} {p!r}"
    if kind == "included":
        return f"included {'out' if P == -100 else cents(A * P / (100 + P))} : {a!r} {p!r}"
    if kind == "ratio":
        w = figure()
        return f"ratio {cents(A * P / exact(w))} : {a!r} {p!r} {w!r}"
    if kind == "percent":
        return f"percent {nearest(A * P / 100)} : {a!r} {p!r}"
    return f"times {nearest(A * P)} : {a!r} {p!r}"


print("# kind expected... : figures; written by exact_cases.py")
print("# sum: nearest double, cents (half to even), average; less, included, ratio: cents; percent, times: nearest")
for _ in range(300):
    print(sum_case())
for _ in range(300):
    print(product_case())
