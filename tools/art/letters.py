#!/usr/bin/env python3
"""Draws the game screen's lettered sprites: the appreciation, bingo, blackout and time-up
banners, and the stopwatch family (the two time notices and the +30 clock of the extra-time
offer). The appreciation, blackout and time-up banners are drawn in every language of the game:
banner_nice.svg says NICE!, banner_nice_de.svg GUT!, and so on; the game shows the one of the
language in use.

The renderer the game uses draws no SVG text, so every word is built here from stroke glyphs:
each capital and digit is a set of centre lines in a box 100 units high, drawn three times with
round caps and joins (a soft shadow, a dark outline, a white fill), which gives the thick rounded
sticker letters of the banners. Gradients use percentages only, since unitless fractions fill with
the last stop colour in that renderer.

Usage: letters.py [OUTPUT_DIR]   (default: the repository's assets/sprites)
"""

import math
import pathlib
import sys

# Glyph stroke width and outline width, in glyph units (the cap height is 100).
STROKE = 24
OUTLINE = 9
# Space between the centre-line boxes of two neighbouring glyphs.
GAP = STROKE + OUTLINE * 1.4


def arc(cx, cy, rx, ry, start, end):
    """An elliptical arc from angle `start` to `end` (degrees, screen coordinates: 0 is right,
    90 is down), as path data starting with its own move-to. Split into pieces under 180 degrees
    so that no large-arc flag is needed."""
    pieces = max(1, math.ceil(abs(end - start) / 120))
    step = (end - start) / pieces
    sweep = 1 if end > start else 0

    def at(angle):
        a = math.radians(angle)
        return cx + rx * math.cos(a), cy + ry * math.sin(a)

    x, y = at(start)
    d = f"M{x:.1f} {y:.1f}"
    for i in range(1, pieces + 1):
        x, y = at(start + step * i)
        d += f" A{rx} {ry} 0 0 {sweep} {x:.1f} {y:.1f}"
    return d


# Each glyph: its advance (the width of its centre lines) and its strokes as path data.
GLYPHS = {
    "A": (76, ["M0 100 L38 0 L76 100", "M17 66 H59"]),
    "B": (59, ["M0 50 V0 H28 A22 25 0 0 1 28 50 H0", "M0 50 H34 A25 25 0 0 1 34 100 H0 V50"]),
    "C": (72, [arc(40, 50, 40, 50, -40, -320)]),
    "E": (56, ["M56 0 H0 V100 H56", "M0 50 H44"]),
    "G": (84, [arc(42, 50, 42, 50, -38, -355), "M84 56 H50"]),
    "I": (0, ["M0 0 V100"]),
    "K": (60, ["M0 0 V100", "M58 0 L4 58", "M22 40 L60 100"]),
    "L": (52, ["M0 0 V100 H52"]),
    "M": (84, ["M0 100 V0 L42 64 L84 0 V100"]),
    "N": (66, ["M0 100 V0 L66 100 V0"]),
    "O": (84, [arc(42, 50, 42, 50, 0, 360)]),
    "P": (58, ["M0 100 V0 H30 A28 26 0 0 1 30 52 H0"]),
    "R": (62, ["M0 100 V0 H30 A28 26 0 0 1 30 52 H0", "M30 52 L62 100"]),
    "T": (68, ["M0 0 H68", "M34 0 V100"]),
    "U": (68, ["M0 0 V62 A34 38 0 0 0 68 62 V0"]),
    "S": (60, [arc(30, 25, 28, 25, -30, -270), arc(30, 75, 30, 25, -90, 150)]),
    "V": (70, ["M0 0 L35 100 L70 0"]),
    "X": (66, ["M0 0 L66 100", "M66 0 L0 100"]),
    "Z": (62, ["M0 0 H62 L0 100 H62"]),
    # Capitals with an acute accent, the accent above the cap height.
    "É": (56, ["M56 0 H0 V100 H56", "M0 50 H44", "M22 -20 L38 -36"]),
    "Ó": (84, [arc(42, 50, 42, 50, 0, 360), "M36 -20 L52 -36"]),
    "!": (0, ["M0 0 V60", "M0 95 V97"]),
    "¡": (0, ["M0 40 V100", "M0 3 V5"]),
    "+": (56, ["M0 50 H56", "M28 22 V78"]),
    "0": (60, [arc(30, 50, 30, 50, 0, 360)]),
    "3": (60, [arc(30, 25, 27, 25, -160, 90), arc(30, 75, 30, 25, -90, 160)]),
    " ": (34, []),
    # The narrow no-break space French writes before "!".
    "\u202f": (10, []),
}


def word_width(word):
    """The width of a word's centre lines, glyph gaps included, in glyph units."""
    return sum(GLYPHS[c][0] for c in word) + GAP * (len(word) - 1)


def word(text, cx, cy, height, max_width, outline, fill="#ffffff", arch=0.0, shadow=0.35):
    """SVG for `text` centred on (cx, cy): letters whose full height (outline included) is at most
    `height` and whose width is at most `max_width`, white-filled with an `outline` rim. A
    positive `arch` bends the line of letters into an arc rising that many pixels in the middle,
    each letter turned to follow it."""
    full = 100 + STROKE + 2 * OUTLINE
    scale = min(height / full, max_width / (word_width(text) + STROKE + 2 * OUTLINE))
    width = word_width(text) * scale
    radius = (width * width / 4 + arch * arch) / (2 * arch) if arch > 0 else 0.0

    placed = []
    x = cx - width / 2
    for c in text:
        advance = GLYPHS[c][0] * scale
        middle = x + advance / 2
        offset, turn = 0.0, 0.0
        if radius:
            dx = middle - cx
            turn = math.degrees(math.asin(max(-1.0, min(1.0, dx / radius))))
            offset = radius - math.sqrt(max(0.0, radius * radius - dx * dx)) - arch
        transform = (f"translate({middle:.1f} {cy + offset:.1f}) rotate({turn:.1f}) "
                     f"scale({scale:.4f}) translate({-GLYPHS[c][0] / 2:.1f} -50)")
        placed.append((transform, GLYPHS[c][1]))
        x += advance + GAP * scale

    def layer(colour, width, extra=""):
        out = ""
        for transform, strokes in placed:
            if not strokes:
                continue
            paths = "".join(f'<path d="{d}"/>' for d in strokes)
            out += f'    <g transform="{transform}">{paths}</g>\n'
        return (f'  <g fill="none" stroke="{colour}" stroke-width="{width}" stroke-linecap="round" '
                f'stroke-linejoin="round"{extra}>\n{out}  </g>\n')

    drop = max(3.0, 8 * scale / 0.6)
    return (f'  <g transform="translate(0 {drop:.1f})">\n'
            + layer("#140a30", STROKE + 2 * OUTLINE, f' stroke-opacity="{shadow}"') + "  </g>\n"
            + layer(outline, STROKE + 2 * OUTLINE)
            + layer(fill, STROKE))


def linear(name, stops, vertical=True):
    end = 'x2="0%" y2="100%"' if vertical else 'x2="100%" y2="0%"'
    body = "".join(f'      <stop offset="{o}" stop-color="{c}"/>\n' for o, c in stops)
    return f'    <linearGradient id="{name}" x1="0%" y1="0%" {end}>\n{body}    </linearGradient>\n'


def radial(name, colour, alpha):
    return (f'    <radialGradient id="{name}" cx="50%" cy="50%" r="50%">\n'
            f'      <stop offset="0%" stop-color="{colour}" stop-opacity="{alpha}"/>\n'
            f'      <stop offset="100%" stop-color="{colour}" stop-opacity="0"/>\n'
            f'    </radialGradient>\n')


def svg(width, height, defs, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n  <defs>\n{defs}  </defs>\n{body}</svg>\n')


def sparkle(cx, cy, size, colour="#ffffff"):
    """A four-pointed twinkle."""
    k = size * 0.18
    return (f'  <path d="M{cx:.1f} {cy - size:.1f} Q{cx + k:.1f} {cy - k:.1f} {cx + size:.1f} {cy:.1f} '
            f'Q{cx + k:.1f} {cy + k:.1f} {cx:.1f} {cy + size:.1f} Q{cx - k:.1f} {cy + k:.1f} {cx - size:.1f} '
            f'{cy:.1f} Q{cx - k:.1f} {cy - k:.1f} {cx:.1f} {cy - size:.1f} Z" fill="{colour}"/>\n')


def star_points(cx, cy, outer, inner, turn=0.0):
    points = []
    for i in range(10):
        a = math.radians(turn - 90 + i * 36)
        r = outer if i % 2 == 0 else inner
        points.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(points)


def rays(cx, cy, width, height, count, colour, alpha, half_width=5.0):
    """A sunburst centred on (cx, cy) that fades out before the edges of a `width` x `height`
    sprite, so the sprite's rectangle never shows. Returns (defs, body)."""
    length = math.hypot(width, height)
    d = ""
    for i in range(count):
        a0 = math.radians(i * 360 / count - half_width)
        a1 = math.radians(i * 360 / count + half_width)
        d += (f"M{cx:.1f} {cy:.1f} L{cx + length * math.cos(a0):.1f} {cy + length * math.sin(a0):.1f} "
              f"L{cx + length * math.cos(a1):.1f} {cy + length * math.sin(a1):.1f} Z ")
    defs = (f'    <radialGradient id="rays" gradientUnits="userSpaceOnUse" cx="0" cy="0" r="1" '
            f'gradientTransform="translate({cx:.1f} {cy:.1f}) '
            f'scale({min(cx, width - cx):.1f} {min(cy, height - cy):.1f})">\n'
            f'      <stop offset="0%" stop-color="{colour}" stop-opacity="{alpha}"/>\n'
            f'      <stop offset="60%" stop-color="{colour}" stop-opacity="{alpha * 0.6:.2f}"/>\n'
            f'      <stop offset="100%" stop-color="{colour}" stop-opacity="0"/>\n'
            f'    </radialGradient>\n')
    return defs, f'  <path d="{d.strip()}" fill="url(#rays)"/>\n'


def ribbon(width, height, face, tail, fold, edge=None):
    """A ribbon banner: a band arched upwards with folded, notched tails behind both ends. `face`
    names a gradient for the band; `edge`, when given, trims the band's long sides. Returns the
    SVG body and the band's arch (how far its middle rises above its ends)."""
    w, h = width, height
    arch = h * 0.09
    top, bottom = h * 0.2, h * 0.78
    left, right = w * 0.13, w * 0.87
    tail_top, tail_bottom = h * 0.36, h * 0.94
    notch = w * 0.05
    out = ""
    for side in (1, -1):
        # Tails: x runs outwards from the band's end.
        x0 = left + w * 0.06 if side == 1 else right - w * 0.06
        x1 = w * 0.015 if side == 1 else w * 0.985
        xn = x1 + notch * side
        tail_points = (f"{x0:.1f},{tail_top:.1f} {x1:.1f},{tail_top:.1f} {xn:.1f},{(tail_top + tail_bottom) / 2:.1f} "
                       f"{x1:.1f},{tail_bottom:.1f} {x0:.1f},{tail_bottom:.1f}")
        out += f'  <polygon points="{tail_points}" fill="#140a30" fill-opacity="0.25" transform="translate(0 6)"/>\n'
        out += (f'  <polygon points="{tail_points}" fill="{tail}" stroke="{fold}" stroke-width="4" '
                f'stroke-linejoin="round"/>\n')
        end = left if side == 1 else right
        fold_points = f"{end:.1f},{bottom:.1f} {x0:.1f},{tail_bottom:.1f} {x0:.1f},{bottom:.1f}"
        out += f'  <polygon points="{fold_points}" fill="{fold}"/>\n'
    band = (f"M{left:.1f} {top:.1f} Q{w / 2:.1f} {top - 2 * arch:.1f} {right:.1f} {top:.1f} "
            f"L{right:.1f} {bottom:.1f} Q{w / 2:.1f} {bottom - 2 * arch:.1f} {left:.1f} {bottom:.1f} Z")
    out += f'  <path d="{band}" fill="#140a30" fill-opacity="0.25" transform="translate(0 7)"/>\n'
    out += f'  <path d="{band}" fill="url(#{face})"/>\n'
    shine = (f"M{left + 10:.1f} {top + 12:.1f} Q{w / 2:.1f} {top - 2 * arch + 12:.1f} {right - 10:.1f} {top + 12:.1f}")
    out += (f'  <path d="{shine}" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="8" '
            f'stroke-linecap="round"/>\n')
    if edge:
        for y in (top + 4, bottom - 4):
            line = f"M{left:.1f} {y:.1f} Q{w / 2:.1f} {y - 2 * arch:.1f} {right:.1f} {y:.1f}"
            out += f'  <path d="{line}" fill="none" stroke="{edge}" stroke-width="8"/>\n'
    out += f'  <path d="{band}" fill="none" stroke="{fold}" stroke-width="4" stroke-linejoin="round"/>\n'
    return out, arch


def banner(width, height, text, face_stops, tail, fold, outline, edge=None, behind="", front="",
           extra_defs=""):
    body, arch = ribbon(width, height, "face", tail, fold, edge)
    letters = word(text, width / 2, height * 0.49 - arch * 0.5, height * 0.58, width * 0.66, outline,
                   arch=arch * 0.9)
    defs = linear("face", face_stops) + extra_defs
    return svg(width, height, defs, behind + body + letters + front)


def stopwatch(cx, cy, r, body_stops, rim, face_share, hand_turn):
    """A stopwatch: crown and side button, a glossy body, a white face with ticks, a coloured
    sector showing `face_share` of the dial from twelve o'clock, and a hand at `hand_turn`
    degrees from twelve. Returns (defs, body)."""
    defs = (f'    <radialGradient id="watch" cx="40%" cy="35%" r="70%">\n'
            f'      <stop offset="0%" stop-color="{body_stops[0]}"/>\n'
            f'      <stop offset="55%" stop-color="{body_stops[1]}"/>\n'
            f'      <stop offset="100%" stop-color="{body_stops[2]}"/>\n'
            f'    </radialGradient>\n')
    out = ""
    # Crown (the top button and its stem) and the side button at one o'clock and a half.
    out += (f'  <rect x="{cx - r * 0.13:.1f}" y="{cy - r * 1.28:.1f}" width="{r * 0.26:.1f}" height="{r * 0.3:.1f}" '
            f'fill="{rim}"/>\n')
    out += (f'  <rect x="{cx - r * 0.3:.1f}" y="{cy - r * 1.42:.1f}" width="{r * 0.6:.1f}" height="{r * 0.22:.1f}" '
            f'rx="{r * 0.08:.1f}" fill="url(#watch)" stroke="{rim}" stroke-width="{r * 0.06:.1f}"/>\n')
    out += (f'  <rect x="{cx - r * 0.1:.1f}" y="{cy - r * 1.28:.1f}" width="{r * 0.2:.1f}" height="{r * 0.25:.1f}" '
            f'fill="url(#watch)" transform="rotate(45 {cx:.1f} {cy:.1f})" stroke="{rim}" '
            f'stroke-width="{r * 0.05:.1f}"/>\n')
    out += f'  <circle cx="{cx:.1f}" cy="{cy + r * 0.06:.1f}" r="{r:.1f}" fill="#140a30" fill-opacity="0.3"/>\n'
    out += (f'  <circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="url(#watch)" stroke="{rim}" '
            f'stroke-width="{r * 0.05:.1f}"/>\n')
    face = r * 0.74
    out += (f'  <circle cx="{cx:.1f}" cy="{cy:.1f}" r="{face:.1f}" fill="#ffffff" stroke="{rim}" '
            f'stroke-width="{r * 0.04:.1f}"/>\n')
    if face_share > 0:
        end = math.radians(-90 + 360 * face_share)
        large = 1 if face_share > 0.5 else 0
        sector_r = face * 0.86
        out += (f'  <path d="M{cx:.1f} {cy:.1f} L{cx:.1f} {cy - sector_r:.1f} '
                f'A{sector_r:.1f} {sector_r:.1f} 0 {large} 1 '
                f'{cx + sector_r * math.cos(end):.1f} {cy + sector_r * math.sin(end):.1f} Z" '
                f'fill="{body_stops[1]}" fill-opacity="0.35"/>\n')
    for i in range(12):
        a = math.radians(i * 30)
        inner = face * (0.78 if i % 3 == 0 else 0.86)
        out += (f'  <path d="M{cx + inner * math.sin(a):.1f} {cy - inner * math.cos(a):.1f} '
                f'L{cx + face * 0.94 * math.sin(a):.1f} {cy - face * 0.94 * math.cos(a):.1f}" '
                f'stroke="#1d2b53" stroke-width="{r * (0.07 if i % 3 == 0 else 0.04):.1f}" stroke-linecap="round"/>\n')
    a = math.radians(hand_turn)
    out += (f'  <path d="M{cx:.1f} {cy:.1f} L{cx + face * 0.7 * math.sin(a):.1f} {cy - face * 0.7 * math.cos(a):.1f}" '
            f'stroke="#1d2b53" stroke-width="{r * 0.09:.1f}" stroke-linecap="round"/>\n')
    out += f'  <circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r * 0.1:.1f}" fill="#1d2b53"/>\n'
    out += (f'  <ellipse cx="{cx - r * 0.4:.1f}" cy="{cy - r * 0.62:.1f}" rx="{r * 0.36:.1f}" ry="{r * 0.14:.1f}" '
            f'fill="#ffffff" fill-opacity="0.45" transform="rotate(-35 {cx - r * 0.4:.1f} {cy - r * 0.62:.1f})"/>\n')
    return defs, out


def speed_lines(x, y, lengths, gap, colour):
    out = ""
    for i, length in enumerate(lengths):
        yy = y + i * gap
        out += (f'  <path d="M{x:.1f} {yy:.1f} H{x + length:.1f}" stroke="{colour}" stroke-width="9" '
                f'stroke-linecap="round"/>\n')
    return out


# The banners' words in each language, by the suffix of their file names.
BANNER_WORDS = {
    "": {"nice": "NICE!", "great": "GREAT!", "excellent": "EXCELLENT!", "blackout": "BLACKOUT!",
         "timeup": "TIME UP!"},
    "_de": {"nice": "GUT!", "great": "SUPER!", "excellent": "KLASSE!", "blackout": "VOLLE KARTE!",
            "timeup": "ZEIT UM!"},
    "_fr": {"nice": "BIEN\u202f!", "great": "SUPER\u202f!", "excellent": "EXCELLENT\u202f!",
            "blackout": "CARTON PLEIN\u202f!", "timeup": "TEMPS ÉCOULÉ\u202f!"},
    "_es": {"nice": "¡BIEN!", "great": "¡GENIAL!", "excellent": "¡EXCELENTE!", "blackout": "¡CARTÓN LLENO!",
            "timeup": "¡TIEMPO!"},
}


def draw_all():
    """Every sprite this script owns, by file name."""
    sprites = {}
    for suffix, words in BANNER_WORDS.items():
        for name, text in draw_banners(words).items():
            sprites[name + suffix] = text
    sprites.update(draw_bingo_and_clocks())
    return sprites


def draw_banners(words):
    """The appreciation, blackout and time-up banners, saying `words`."""
    sprites = {}
    sprites["banner_nice"] = banner(
        640, 200, words["nice"], [("0%", "#7df07a"), ("100%", "#1fa845")], "#17933b", "#0d6a29", "#0b4d1f")

    great_front = sparkle(120, 36, 16) + sparkle(556, 170, 12) + sparkle(530, 28, 10)
    sprites["banner_great"] = banner(
        640, 200, words["great"], [("0%", "#7cc8ff"), ("100%", "#1f63e0")], "#1a55c4", "#0f3a8f", "#0c2a6b",
        front=great_front)

    ray_defs, ray_body = rays(320, 100, 640, 200, 18, "#ffd23f", 0.7)
    excellent_behind = ray_body + '  <circle cx="320" cy="100" r="120" fill="url(#halo)"/>\n'
    excellent_front = (sparkle(96, 30, 18, "#fff3a0") + sparkle(560, 172, 14, "#fff3a0") +
                       sparkle(548, 30, 12) + sparkle(78, 168, 10) +
                       f'  <polygon points="{star_points(320, 14, 13, 6)}" fill="#ffd23f" stroke="#b86b00" '
                       f'stroke-width="3" stroke-linejoin="round"/>\n')
    sprites["banner_excellent"] = banner(
        640, 200, words["excellent"], [("0%", "#c08cff"), ("55%", "#7b35e0"), ("100%", "#4e1aa8")], "#5a24b8",
        "#3a1280", "#2a0d5e", edge="#ffd23f", behind=excellent_behind, front=excellent_front,
        extra_defs=ray_defs + radial("halo", "#fff3a0", 0.8))

    ray_defs, ray_body = rays(430, 130, 860, 260, 24, "#ffd23f", 0.8, 4.5)
    blackout_behind = ray_body + '  <circle cx="430" cy="130" r="170" fill="url(#halo)"/>\n'
    blackout_front = "".join(sparkle(x, y, s, c) for x, y, s, c in
                             [(120, 40, 22, "#fff3a0"), (744, 222, 18, "#fff3a0"), (724, 36, 14, "#ffffff"),
                              (100, 224, 12, "#ffffff"), (430, 16, 12, "#ffffff"), (250, 236, 9, "#fff3a0")])
    sprites["banner_blackout"] = banner(
        860, 260, words["blackout"], [("0%", "#4a3a7a"), ("55%", "#241a45"), ("100%", "#0f0a22")], "#2a2050",
        "#120c28", "#0a0618", edge="#ffd23f", behind=blackout_behind, front=blackout_front,
        extra_defs=ray_defs + radial("halo", "#fff3a0", 0.85))

    timeup_front = "".join(sparkle(x, y, size, "#ffe9a0") for x, y, size in
                           [(100, 40, 16), (664, 204, 14), (650, 38, 11), (84, 200, 9)])
    sprites["banner_timeup"] = banner(
        760, 240, words["timeup"], [("0%", "#ff7a6a"), ("55%", "#e8283c"), ("100%", "#a3101f")], "#b81a2a",
        "#7a0a16", "#5a0610", edge="#ffcf5a", front=timeup_front)
    return sprites


def draw_bingo_and_clocks():
    """The bingo banner and the stopwatch family, which need no words of a language."""
    sprites = {}
    ray_defs, ray_body = rays(380, 120, 760, 240, 20, "#ffe066", 0.85, 5.5)
    bingo_behind = ray_body + '  <circle cx="380" cy="120" r="150" fill="url(#halo)"/>\n'
    bingo_front = "".join(sparkle(x, y, s) for x, y, s in
                          [(110, 36, 20), (660, 200, 16), (640, 34, 13), (92, 206, 11), (380, 16, 10)])
    sprites["banner_bingo"] = banner(
        760, 240, "BINGO!", [("0%", "#ffb347"), ("55%", "#ff5a1f"), ("100%", "#d8261a")], "#c9301a",
        "#8f1a0c", "#6e1206", edge="#ffd23f", behind=bingo_behind, front=bingo_front,
        extra_defs=ray_defs + radial("halo", "#fff3a0", 0.85))

    # The one-minute notice: an orange stopwatch with a quarter of its dial left.
    defs, body = stopwatch(70, 78, 52, ("#ffd27a", "#ff8a1a", "#d85a00"), "#a84300", 0.25, 90)
    sprites["notice_1min"] = svg(140, 140, defs, body)
    # The thirty-second notice: a red stopwatch in a hurry, with speed lines behind it.
    defs, body = stopwatch(78, 78, 50, ("#ff9a8a", "#ef2e3f", "#a3101f"), "#7a0a16", 0.125, 45)
    hurry = speed_lines(4, 58, [22, 16, 22], 16, "#ef2e3f")
    shake = ('  <path d="M30 24 L20 14" stroke="#ef2e3f" stroke-width="7" stroke-linecap="round"/>\n'
             '  <path d="M18 38 L6 34" stroke="#ef2e3f" stroke-width="7" stroke-linecap="round"/>\n')
    sprites["notice_30s"] = svg(140, 140, defs, hurry + body + shake)
    # The extra-time offer: a blue stopwatch with a green +30 badge.
    defs, body = stopwatch(130, 148, 100, ("#9ad8ff", "#2f8bff", "#1650c8"), "#0f3a8f", 0.25, 90)
    badge = ('  <circle cx="222" cy="238" r="64" fill="#140a30" fill-opacity="0.3"/>\n'
             '  <circle cx="222" cy="232" r="64" fill="url(#badge)" stroke="#ffffff" stroke-width="8"/>\n'
             '  <circle cx="222" cy="232" r="64" fill="none" stroke="#0d6a29" stroke-width="3"/>\n')
    badge += word("+30", 222, 234, 62, 104, "#0b4d1f", shadow=0.25)
    defs += linear("badge", [("0%", "#7df07a"), ("100%", "#18a040")])
    sprites["clock_plus30"] = svg(300, 300, defs, body + badge + sparkle(40, 40, 16, "#ffd23f"))
    return sprites


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "assets" / "sprites"
    out.mkdir(parents=True, exist_ok=True)
    for name, text in draw_all().items():
        (out / f"{name}.svg").write_text(text, encoding="utf-8")
        print(f"wrote {out / (name + '.svg')}")


if __name__ == "__main__":
    main()
