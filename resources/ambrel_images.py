#!/usr/bin/env python3
"""The environment's images: every bitmap, icon and cursor that its
windows, bars, menus, palettes and dialogs load by resource name, drawn
here as small glyphs of our own.

    ambrel_images.py OUTDIR

writes into OUTDIR one file per image (.bmp, .ico, .cur), the resource
lines that name them (ambrel_images.rc, included by ambrel.rc) and a table
of every resource with its kind and size (ambrel_images.h) for the test
that loads them back.

Glyphs are drawn on a 16 by 16 grid on magenta, the colour the bars and
components paint transparent (bars take the top-left pixel). A pressed
variant ("Arrow2") is the glyph on a highlighted tile. Icons hold a 32 by
32 and a 16 by 16 image, cursors a 32 by 32 image with its hot spot.
"""
import os
import struct
import sys

KEY = (255, 0, 255)
INK = (32, 32, 40)
WHITE = (255, 255, 255)
PAPER = (250, 250, 244)
GREY = (160, 160, 168)
LIGHT = (212, 212, 216)
DARK = (96, 96, 104)
BLUE = (40, 90, 200)
SKY = (120, 170, 240)
NAVY = (20, 40, 110)
RED = (200, 40, 40)
GREEN = (40, 150, 60)
YELLOW = (240, 200, 40)
ORANGE = (235, 130, 30)
BROWN = (150, 100, 50)
TEAL = (30, 150, 150)
PURPLE = (130, 60, 170)
PRESSED = (200, 220, 250)

# A 3 by 5 pixel font for the letters some glyphs carry.
FONT = {
    'A': "010101111101101", 'B': "110101110101110", 'C': "011100100100011",
    'D': "110101101101110", 'E': "111100110100111", 'F': "111100110100100",
    'G': "011100101101011", 'H': "101101111101101", 'I': "111010010010111",
    'J': "001001001101010", 'K': "101101110101101", 'L': "100100100100111",
    'M': "101111111101101", 'N': "110101101101101", 'O': "010101101101010",
    'P': "110101110100100", 'Q': "010101101110011", 'R': "110101110101101",
    'S': "011100010001110", 'T': "111010010010010", 'U': "101101101101111",
    'V': "101101101101010", 'W': "101101111111101", 'X': "101101010101101",
    'Y': "101101010010010", 'Z': "111001010100111", '1': "010110010010111",
    '0': "010101101101010", '%': "101001010100101", '?': "110001010000010",
    '!': "010010010000010", '.': "000000000000010", '/': "001001010100100",
}


class Canvas:
    def __init__(self, w, h, bg=KEY):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def box(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def panel(self, x0, y0, x1, y1, face, edge=INK):
        self.fill(x0, y0, x1, y1, face)
        self.box(x0, y0, x1, y1, edge)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, c, edge=None):
        for y in range(self.h):
            for x in range(self.w):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if d <= r * r + r:
                    self.put(x, y, c)
                    if edge and d > (r - 1) ** 2 + (r - 1):
                        self.put(x, y, edge)

    def text(self, x, y, s, c):
        for ch in s:
            bits = FONT[ch]
            for i, b in enumerate(bits):
                if b == '1':
                    self.put(x + i % 3, y + i // 3, c)
            x += 4

    def tri(self, pts, c):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        (ax, ay), (bx, by), (cx, cy) = pts

        def side(px, py, qx, qy, rx, ry):
            return (qx - px) * (ry - py) - (qy - py) * (rx - px)
        for y in range(min(ys), max(ys) + 1):
            for x in range(min(xs), max(xs) + 1):
                s1 = side(ax, ay, bx, by, x, y)
                s2 = side(bx, by, cx, cy, x, y)
                s3 = side(cx, cy, ax, ay, x, y)
                if (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0):
                    self.put(x, y, c)

    def scaled(self, k):
        out = Canvas(self.w * k, self.h * k)
        for y in range(out.h):
            for x in range(out.w):
                out.px[y][x] = self.px[y // k][x // k]
        return out


# ---- motifs: pieces the glyphs are made of --------------------------------

def page(c, x0=3, y0=1, x1=12, y1=14, face=PAPER):
    c.panel(x0, y0, x1, y1, face)
    c.fill(x1 - 2, y0, x1, y0 + 2, KEY)
    c.line(x1 - 3, y0, x1, y0 + 3, INK)
    c.line(x1 - 3, y0, x1 - 3, y0 + 3, INK)
    c.line(x1 - 3, y0 + 3, x1, y0 + 3, INK)


def text_lines(c, x0, y0, x1, rows, col=GREY, step=2):
    for i in range(rows):
        c.line(x0, y0 + i * step, x1 - (i % 2) * 2, y0 + i * step, col)


def window(c, x0=1, y0=2, x1=14, y1=13, bar=BLUE, face=WHITE):
    c.panel(x0, y0, x1, y1, face)
    c.fill(x0 + 1, y0 + 1, x1 - 1, y0 + 2, bar)


def folder(c, face=YELLOW):
    c.panel(1, 4, 14, 13, face)
    c.panel(1, 2, 6, 4, face)


def disk(c, face=BLUE):
    c.panel(2, 2, 13, 13, face)
    c.panel(5, 2, 10, 6, LIGHT)
    c.fill(8, 3, 9, 5, DARK)
    c.panel(4, 9, 11, 13, WHITE)


def arrow_right(c, x, y, col, ln=6):
    c.fill(x, y - 1, x + ln - 3, y + 1, col)
    c.tri([(x + ln - 3, y - 3), (x + ln, y), (x + ln - 3, y + 3)], col)


def arrow_left(c, x, y, col, ln=6):
    c.fill(x + 3, y - 1, x + ln, y + 1, col)
    c.tri([(x + 3, y - 3), (x, y), (x + 3, y + 3)], col)


def arrow_up(c, x, y, col, ln=6):
    c.fill(x - 1, y + 3, x + 1, y + ln, col)
    c.tri([(x - 3, y + 3), (x, y), (x + 3, y + 3)], col)


def arrow_down(c, x, y, col, ln=6):
    c.fill(x - 1, y, x + 1, y + ln - 3, col)
    c.tri([(x - 3, y + ln - 3), (x, y + ln), (x + 3, y + ln - 3)], col)


def bar_to(c, y, col=INK):
    c.fill(3, y, 12, y + 1, col)


def plus(c, cx, cy, col=GREEN, r=3):
    c.fill(cx - r, cy - 1, cx + r, cy, col)
    c.fill(cx - 1, cy - r, cx, cy + r, col)


def cross(c, x0, y0, x1, y1, col=RED):
    c.line(x0, y0, x1, y1, col)
    c.line(x0 + 1, y0, x1, y1 - 1, col)
    c.line(x1, y0, x0, y1, col)
    c.line(x1 - 1, y0, x0, y1 - 1, col)


def magnifier(c, cx=6, cy=6, r=4):
    c.disc(cx, cy, r, SKY, INK)
    c.line(cx + 3, cy + 3, cx + 7, cy + 7, INK)
    c.line(cx + 4, cy + 3, cx + 8, cy + 7, INK)


def play(c, col=GREEN):
    c.tri([(4, 2), (12, 8), (4, 13)], col)
    c.line(4, 2, 12, 8, INK)
    c.line(4, 13, 12, 8, INK)
    c.line(4, 2, 4, 13, INK)


def bug(c):
    c.disc(8, 9, 4, RED, INK)
    c.disc(8, 4, 2, INK)
    c.line(8, 5, 8, 13, INK)
    for y in (7, 10, 12):
        c.line(1, y - 1, 4, y, INK)
        c.line(12, y, 15, y - 1, INK)


def gear(c, col=GREY):
    c.disc(8, 8, 6, col, INK)
    for (x, y) in ((8, 1), (8, 15), (1, 8), (15, 8), (3, 3), (13, 13), (3, 13), (13, 3)):
        c.fill(x - 1, y - 1, x, y, col)
    c.disc(8, 8, 2, WHITE, INK)


def hammer(c):
    c.line(4, 14, 10, 6, BROWN)
    c.line(5, 14, 11, 6, BROWN)
    c.panel(7, 2, 14, 6, DARK)


def printer(c):
    c.panel(4, 1, 11, 6, WHITE)
    c.panel(1, 6, 14, 11, GREY)
    c.panel(4, 10, 11, 14, WHITE)
    c.put(12, 8, GREEN)


def scissors(c):
    c.line(4, 1, 10, 9, INK)
    c.line(11, 1, 5, 9, INK)
    c.disc(4, 12, 2, RED, INK)
    c.disc(11, 12, 2, RED, INK)


def two_pages(c):
    page(c, 1, 1, 9, 11)
    page(c, 6, 4, 14, 14)


def clipboard(c):
    c.panel(2, 2, 13, 14, BROWN)
    c.panel(4, 4, 11, 13, PAPER)
    c.panel(5, 1, 10, 3, GREY)
    text_lines(c, 5, 6, 10, 4)


def curl(c, left):
    pts = [(4, 7), (5, 5), (7, 4), (9, 4), (11, 5), (12, 7), (12, 9), (11, 11)]
    if not left:
        pts = [(15 - x, y) for (x, y) in pts]
    for (a, b) in zip(pts, pts[1:]):
        c.line(a[0], a[1], b[0], b[1], BLUE)
        c.line(a[0], a[1] + 1, b[0], b[1] + 1, BLUE)
    x = 4 if left else 11
    c.tri([(x - 3, 6), (x + 3, 6), (x, 10)], BLUE)


def pencil(c):
    for i in range(3):
        c.line(3 + i, 12 - 0, 12 + i, 3 - 0, YELLOW if i == 1 else INK)
    c.line(12, 2, 14, 4, INK)
    c.tri([(2, 14), (3, 11), (5, 13)], INK)


def trash(c):
    c.panel(3, 4, 12, 14, LIGHT)
    c.fill(2, 2, 13, 3, DARK)
    c.fill(6, 1, 9, 1, DARK)
    for x in (5, 7, 9, 11):
        c.line(x, 6, x, 12, GREY)


def lock(c):
    c.box(5, 2, 10, 8, INK)
    c.box(6, 3, 9, 8, GREY)
    c.panel(3, 7, 12, 14, YELLOW)
    c.fill(7, 9, 8, 12, INK)


def grid(c):
    c.panel(1, 1, 14, 14, WHITE)
    for v in range(4, 14, 3):
        for w in range(4, 14, 3):
            c.put(v, w, INK)


def cylinder(c, face=SKY):
    c.panel(3, 4, 12, 13, face)
    c.fill(4, 2, 11, 5, face)
    c.line(4, 2, 11, 2, INK)
    c.line(3, 3, 3, 4, INK)
    c.line(12, 3, 12, 4, INK)
    c.line(4, 5, 11, 5, INK)
    c.line(4, 9, 11, 9, NAVY)


def clock(c):
    c.disc(8, 8, 6, WHITE, INK)
    c.line(8, 8, 8, 4, INK)
    c.line(8, 8, 11, 9, RED)


def globe(c):
    c.disc(8, 8, 6, SKY, INK)
    c.line(2, 8, 14, 8, NAVY)
    c.line(8, 2, 8, 14, NAVY)
    c.fill(4, 5, 6, 6, GREEN)
    c.fill(9, 10, 11, 11, GREEN)


def picture(c, sun=False):
    c.panel(1, 2, 14, 13, SKY)
    c.tri([(2, 12), (6, 6), (10, 12)], GREEN)
    c.tri([(7, 12), (10, 8), (13, 12)], TEAL)
    if sun:
        c.disc(11, 5, 1, YELLOW)


def field(c, y0=4, y1=11):
    c.panel(1, y0, 14, y1, WHITE)


def table(c):
    c.panel(1, 2, 14, 13, WHITE)
    c.fill(2, 3, 13, 4, SKY)
    for y in (7, 10):
        c.line(2, y, 13, y, GREY)
    c.line(6, 3, 6, 12, GREY)


def label_with(c, s, col):
    c.text(8 - 2 * len(s), 5, s, col)


# ---- the glyphs ----------------------------------------------------------

def g_new_project(c):
    folder(c)
    plus(c, 11, 11)


def g_open(c):
    folder(c)
    c.tri([(4, 13), (6, 7), (15, 7)], YELLOW)
    c.line(4, 13, 6, 7, INK)
    c.line(6, 7, 15, 7, INK)


def g_search(c):
    magnifier(c)


def g_save(c):
    disk(c)


def g_newform(c):
    window(c)
    plus(c, 11, 10)


def g_newprg(c):
    page(c)
    text_lines(c, 5, 5, 10, 3)
    plus(c, 11, 11)


def g_form(c):
    window(c)
    c.panel(3, 6, 7, 8, LIGHT)
    c.panel(3, 10, 12, 11, WHITE)


def g_source(c):
    page(c)
    text_lines(c, 5, 5, 10, 5)


def g_setup(c):
    gear(c)


def g_build(c):
    hammer(c)


def g_exec(c):
    play(c)


def g_debug(c):
    bug(c)


def g_print(c):
    printer(c)


def g_exit(c):
    c.panel(2, 1, 10, 14, BROWN)
    c.fill(4, 3, 8, 12, INK)
    arrow_right(c, 7, 8, RED, 8)


def g_properties(c):
    table(c)
    c.fill(7, 5, 12, 6, BLUE)


def g_project(c):
    folder(c, ORANGE)
    page(c, 5, 5, 12, 13)


def g_cut(c):
    scissors(c)


def g_copy(c):
    two_pages(c)


def g_paste(c):
    clipboard(c)


def g_delete(c):
    cross(c, 3, 3, 12, 12)


def g_undo(c):
    curl(c, True)


def g_redo(c):
    curl(c, False)


def g_about(c):
    c.disc(8, 8, 6, BLUE, INK)
    c.fill(7, 4, 8, 5, WHITE)
    c.fill(7, 7, 8, 12, WHITE)


def g_arrow(c):
    c.tri([(4, 1), (4, 13), (12, 9)], WHITE)
    c.line(4, 1, 4, 13, INK)
    c.line(4, 1, 12, 9, INK)
    c.line(4, 13, 7, 10, INK)
    c.line(7, 10, 12, 9, INK)
    c.line(7, 10, 10, 15, INK)
    c.line(8, 10, 11, 15, INK)


def g_label(c):
    c.text(2, 5, "A", NAVY)
    c.text(6, 5, "B", NAVY)
    c.line(11, 4, 11, 11, INK)
    c.line(2, 12, 13, 12, GREY)


def g_button(c):
    c.panel(1, 4, 14, 11, LIGHT)
    c.line(2, 5, 13, 5, WHITE)
    c.line(2, 10, 13, 10, DARK)
    c.text(4, 6 - 1, "OK", INK)


def g_edit(c):
    field(c)
    c.text(3, 5, "A", INK)
    c.line(8, 5, 8, 10, INK)


def g_memo(c):
    c.panel(1, 1, 14, 14, WHITE)
    text_lines(c, 3, 3, 10, 5)
    c.fill(12, 2, 13, 13, LIGHT)


def g_check(c):
    c.panel(3, 3, 12, 12, WHITE)
    c.line(5, 7, 7, 10, GREEN)
    c.line(5, 8, 7, 11, GREEN)
    c.line(7, 10, 11, 4, GREEN)
    c.line(7, 11, 11, 5, GREEN)


def g_radio(c):
    c.disc(8, 8, 5, WHITE, INK)
    c.disc(8, 8, 2, INK)


def g_listbox(c):
    c.panel(1, 1, 14, 14, WHITE)
    c.fill(2, 5, 13, 7, BLUE)
    for y in (3, 9, 12):
        c.line(3, y, 10, y, GREY)
    c.line(4, 6, 10, 6, WHITE)


def g_combobox(c):
    field(c)
    c.panel(9, 4, 14, 11, LIGHT)
    c.tri([(10, 7), (13, 7), (11, 9)], INK)
    c.line(3, 7, 7, 7, GREY)


def g_hscroll(c):
    c.panel(0, 5, 15, 10, LIGHT)
    c.tri([(1, 7), (3, 5), (3, 10)], INK)
    c.tri([(14, 7), (12, 5), (12, 10)], INK)
    c.panel(6, 6, 9, 9, GREY)


def g_vscroll(c):
    c.panel(5, 0, 10, 15, LIGHT)
    c.tri([(7, 1), (5, 3), (10, 3)], INK)
    c.tri([(7, 14), (5, 12), (10, 12)], INK)
    c.panel(6, 6, 9, 9, GREY)


def g_group(c):
    c.box(1, 4, 14, 14, DARK)
    c.fill(3, 2, 10, 6, KEY)
    c.text(3, 2, "AB", NAVY)


def g_progress(c):
    c.panel(0, 5, 15, 10, WHITE)
    for x in range(2, 10, 3):
        c.fill(x, 7, x + 1, 8, GREEN)


def g_slider(c):
    c.line(1, 8, 14, 8, DARK)
    c.line(1, 9, 14, 9, WHITE)
    c.panel(5, 4, 8, 12, LIGHT)
    for x in range(1, 15, 3):
        c.put(x, 14, INK)


def g_menu(c):
    c.panel(1, 1, 14, 4, LIGHT)
    c.line(3, 2, 5, 2, INK)
    c.line(8, 2, 10, 2, INK)
    c.panel(2, 4, 10, 14, WHITE)
    c.fill(3, 7, 9, 8, BLUE)
    for y in (5, 11, 13):
        c.line(4, y, 8, y, GREY)


def g_bitmap(c):
    picture(c)


def g_image(c):
    picture(c, sun=True)


def g_folder(c):
    c.panel(1, 5, 14, 14, LIGHT)
    c.panel(1, 2, 5, 5, LIGHT)
    c.panel(5, 3, 9, 5, GREY)
    c.line(2, 5, 4, 5, LIGHT)


def g_treeview(c):
    c.line(3, 2, 3, 12, GREY)
    c.line(3, 7, 6, 7, GREY)
    c.line(3, 12, 6, 12, GREY)
    c.panel(1, 1, 5, 4, YELLOW)
    c.panel(7, 5, 11, 8, YELLOW)
    c.panel(7, 10, 11, 13, YELLOW)


def g_tabs(c):
    c.line(0, 11, 15, 11, INK)
    c.panel(1, 6, 6, 11, WHITE)
    c.line(2, 11, 5, 11, WHITE)
    c.panel(7, 7, 12, 11, LIGHT)


def g_meter(c):
    c.panel(0, 4, 15, 11, WHITE)
    c.fill(1, 5, 8, 10, BLUE)
    c.text(9, 5, "%", INK)


def g_msgbar(c):
    window(c)
    c.fill(2, 10, 13, 12, LIGHT)
    c.line(2, 10, 13, 10, DARK)
    c.line(9, 11, 9, 12, DARK)


def g_icon(c):
    c.panel(3, 3, 12, 12, SKY)
    c.disc(8, 8, 3, YELLOW, INK)


def g_panel(c):
    c.fill(1, 2, 14, 13, LIGHT)
    c.line(1, 2, 14, 2, DARK)
    c.line(1, 2, 1, 13, DARK)
    c.line(1, 13, 14, 13, WHITE)
    c.line(14, 2, 14, 13, WHITE)


def g_btnbmp(c):
    c.panel(1, 2, 14, 13, LIGHT)
    c.line(2, 3, 13, 3, WHITE)
    c.line(2, 12, 13, 12, DARK)
    c.tri([(4, 10), (7, 5), (10, 10)], GREEN)
    c.disc(11, 6, 1, YELLOW)


def g_explorer(c):
    globe(c)


def g_tools(c):
    c.line(3, 12, 10, 5, DARK)
    c.line(4, 13, 11, 6, DARK)
    c.disc(11, 4, 3, GREY, INK)
    c.fill(11, 1, 14, 3, KEY)
    c.line(2, 3, 9, 10, BROWN)
    c.line(3, 3, 10, 10, BROWN)
    c.panel(9, 9, 13, 13, RED)


def g_lock(c):
    lock(c)


def g_grid(c):
    grid(c)


def g_close(c):
    page(c)
    cross(c, 6, 6, 13, 13)


def g_gotop(c):
    bar_to(c, 2)
    arrow_up(c, 8, 4, BLUE, 10)


def g_gobottom(c):
    bar_to(c, 13)
    arrow_down(c, 8, 1, BLUE, 10)


def g_goto(c):
    page(c)
    arrow_right(c, 3, 8, BLUE, 8)


def g_find(c):
    page(c, 1, 1, 10, 14)
    magnifier(c, 9, 8, 3)


def g_findprev(c):
    magnifier(c, 9, 6, 3)
    arrow_left(c, 1, 12, BLUE, 7)


def g_findnext(c):
    magnifier(c, 5, 6, 3)
    arrow_right(c, 7, 12, BLUE, 7)


def g_additem(c):
    page(c)
    plus(c, 8, 9)


def g_run(c):
    play(c, TEAL)


def g_nodeleted(c):
    c.disc(8, 8, 3, LIGHT, GREY)


def g_deleted(c):
    cross(c, 4, 4, 11, 11)


def g_new(c):
    page(c)
    plus(c, 11, 11)


def g_del(c):
    trash(c)


def g_prjadd(c):
    cylinder(c)
    plus(c, 12, 12)


def g_top(c):
    bar_to(c, 2)
    c.tri([(3, 12), (8, 4), (13, 12)], BLUE)


def g_rewind(c):
    c.tri([(1, 8), (7, 3), (7, 13)], BLUE)
    c.tri([(7, 8), (13, 3), (13, 13)], BLUE)


def g_prev(c):
    c.tri([(4, 8), (11, 3), (11, 13)], BLUE)


def g_next(c):
    c.tri([(11, 8), (4, 3), (4, 13)], BLUE)


def g_forward(c):
    c.tri([(14, 8), (8, 3), (8, 13)], BLUE)
    c.tri([(8, 8), (2, 3), (2, 13)], BLUE)


def g_bottom(c):
    bar_to(c, 13)
    c.tri([(3, 3), (8, 11), (13, 3)], BLUE)


def g_chain(c):
    c.box(1, 5, 8, 10, DARK)
    c.box(2, 6, 7, 9, DARK)
    c.box(7, 5, 14, 10, GREY)
    c.box(8, 6, 13, 9, GREY)


def g_font(c):
    c.text(2, 3, "A", NAVY)
    c.text(2, 4, "A", NAVY)
    c.text(8, 7, "A", RED)
    c.line(1, 13, 14, 13, INK)


def g_clr(c):
    c.panel(1, 1, 7, 7, RED)
    c.panel(8, 1, 14, 7, GREEN)
    c.panel(1, 8, 7, 14, BLUE)
    c.panel(8, 8, 14, 14, YELLOW)


def g_compile(c):
    page(c)
    text_lines(c, 5, 5, 10, 3)
    gear_small(c)


def gear_small(c):
    c.disc(11, 11, 3, GREY, INK)
    c.put(11, 11, WHITE)


def g_link(c):
    g_chain(c)


def g_comment(c):
    c.text(1, 5, "//", GREEN)
    c.line(9, 7, 14, 7, GREY)
    c.line(9, 9, 13, 9, GREY)


def g_function(c):
    page(c)
    c.text(5, 5, "F", NAVY)


def g_ifendif(c):
    c.text(2, 2, "IF", NAVY)
    c.line(4, 8, 4, 12, GREY)
    c.line(4, 12, 12, 12, GREY)


def g_docase(c):
    c.line(3, 2, 3, 13, GREY)
    for y in (3, 7, 11):
        c.line(3, y, 7, y, GREY)
        c.fill(8, y - 1, 12, y + 1, TEAL)


def g_dowhile(c):
    c.box(3, 3, 12, 12, BLUE)
    c.fill(10, 2, 13, 4, KEY)
    c.tri([(9, 1), (13, 3), (9, 5)], BLUE)


def g_funclist(c):
    c.panel(1, 1, 14, 14, WHITE)
    c.fill(2, 5, 13, 7, PRESSED)
    c.text(3, 4, "F", NAVY)
    for y in (3, 6, 9, 12):
        c.line(7, y, 12, y, GREY)


def g_dialog(c):
    window(c, bar=NAVY)
    c.panel(8, 10, 12, 12, LIGHT)
    c.panel(3, 5, 12, 7, WHITE)


def g_static(c):
    g_label(c)


def g_mget(c):
    g_memo(c)


def g_timer(c):
    clock(c)


def g_database(c):
    cylinder(c)


def g_browcol(c):
    table(c)


def g_repcomp(c):
    page(c)
    c.fill(5, 5, 10, 5, NAVY)
    for y in (8, 10, 12):
        c.line(5, y, 10, y, GREY)


def g_query(c):
    cylinder(c)
    c.text(11, 10, "?", RED)


def g_process(c):
    gear(c, ORANGE)


def g_plusmal(c):
    c.panel(3, 3, 12, 12, WHITE, GREY)
    plus(c, 8, 8, INK, 3)


def g_minsmal(c):
    c.panel(3, 3, 12, 12, WHITE, GREY)
    c.fill(5, 7, 11, 8, INK)


def g_rc(c):
    page(c)
    c.text(4, 6, "RC", NAVY)


def g_prg(c):
    page(c, 1, 1, 14, 14)
    c.text(3, 6, "PRG", NAVY)


def g_addwatch(c):
    magnifier(c)
    plus(c, 12, 12)


def g_delwatch(c):
    magnifier(c)
    c.fill(9, 11, 15, 12, RED)


def g_watch(letter, col):
    def draw(c):
        c.panel(1, 1, 14, 14, WHITE)
        c.text(6, 5, letter, col)
    return draw


# Bitmaps by resource name: the glyph, and the parts of the environment
# that name it.
BITMAPS = [
    # main menu, command bars, project window bar
    ("NewProj", g_new_project, "Projects menu"),
    ("Open", g_open, "Projects menu, command bar"),
    ("search", g_search, "Projects menu"),
    ("Save", g_save, "Projects menu, command bar, program editor bar"),
    ("newform", g_newform, "Projects menu, command bar"),
    ("newprg", g_newprg, "Projects menu, command bar"),
    ("form", g_form, "Projects menu, Forms items, command bar, code window bar"),
    ("source", g_source, "Projects and Views menus, command bar, form popup"),
    ("Setup", g_setup, "Projects menu, command bar, project window bar"),
    ("Build", g_build, "Projects menu, command bar, project window bar"),
    ("Exec", g_exec, "Projects menu, command bar, program editor bar, menu designer bar"),
    ("Debug", g_debug, "Projects menu, command bar, project window bar"),
    ("Print", g_print, "Projects menu, code window bar, table browse bar"),
    ("exit", g_exit, "Projects menu, command bar"),
    ("properties", g_properties, "Views menu"),
    ("project", g_project, "Views menu, command bar"),
    ("Cut", g_cut, "command bar, code window bar"),
    ("Copy", g_copy, "command bar, code window bar"),
    ("Paste", g_paste, "command bar, code window bar"),
    ("Delete", g_delete, "command bar, code window bar, project window bar"),
    ("UnDo", g_undo, "command bar"),
    ("ReDo", g_redo, "command bar"),
    ("About", g_about, "command bar"),
    # the control palette, tabs 1, 2 and 7, and the pointer
    ("arrow", g_arrow, "control palette pointer, floating palette pointer"),
    ("label", g_label, "control palette"),
    ("button", g_button, "control palette"),
    ("edit", g_edit, "control palette; as \"Edit\", table browse bar, menu designer bar"),
    ("memo", g_memo, "control palette"),
    ("check", g_check, "control palette, floating palette"),
    ("radio", g_radio, "control palette, floating palette"),
    ("listbox", g_listbox, "control palette, floating palette"),
    ("combobox", g_combobox, "control palette, floating palette"),
    ("hscroll", g_hscroll, "control palette, floating palette"),
    ("vscroll", g_vscroll, "control palette, floating palette"),
    ("group", g_group, "control palette, floating palette"),
    ("progress", g_progress, "control palette"),
    ("slider", g_slider, "control palette"),
    ("menu", g_menu, "control palette, floating palette, menu component"),
    ("bitmap", g_bitmap, "control palette, floating palette"),
    ("image", g_image, "control palette"),
    ("folder", g_folder, "control palette, floating palette"),
    ("treeview", g_treeview, "control palette"),
    ("tabs", g_tabs, "control palette, floating palette"),
    ("meter", g_meter, "control palette, floating palette"),
    ("msgbar", g_msgbar, "control palette"),
    ("icon", g_icon, "control palette"),
    ("panel", g_panel, "control palette"),
    ("btnbmp", g_btnbmp, "control palette"),
    ("explorer", g_explorer, "control palette"),
    # Tools menu, form popup
    ("Tools", g_tools, "Tools menu Settings item"),
    ("lock", g_lock, "form popup"),
    ("grid", g_grid, "form popup"),
    # code window bar and page popup
    ("close", g_close, "code window bar and page popup"),
    ("gotop", g_gotop, "code window bar"),
    ("gobottom", g_gobottom, "code window bar"),
    ("goto", g_goto, "code window bar"),
    ("find", g_find, "code window bar"),
    ("findprev", g_findprev, "code window bar"),
    ("findnext", g_findnext, "code window bar"),
    # project window bar
    ("additem", g_additem, "project window bar"),
    ("run", g_run, "project window bar"),
    # table browse window
    ("NoDeleted", g_nodeleted, "table browse deleted mark"),
    ("Deleted", g_deleted, "table browse deleted mark"),
    ("New", g_new, "table browse bar, menu designer bar"),
    ("Del", g_del, "table browse bar, menu designer bar"),
    ("PrjAdd", g_prjadd, "table browse bar"),
    ("Top", g_top, "table browse bar"),
    ("Rewind", g_rewind, "table browse bar"),
    ("Prev", g_prev, "table browse bar"),
    ("Next", g_next, "table browse bar"),
    ("Forward", g_forward, "table browse bar"),
    ("Bottom", g_bottom, "table browse bar"),
    ("Chain", g_chain, "table browse bar"),
    ("Font", g_font, "table browse bar, menu designer bar"),
    ("Clr", g_clr, "table browse bar, menu designer bar"),
    # program editor bar
    ("Compile", g_compile, "program editor bar"),
    ("Link", g_link, "program editor bar"),
    ("Comment", g_comment, "program editor bar"),
    ("Function", g_function, "program editor bar"),
    ("IfEndif", g_ifendif, "program editor bar"),
    ("DoCase", g_docase, "program editor bar"),
    ("DoWhile", g_dowhile, "program editor bar"),
    ("FuncList", g_funclist, "program editor bar"),
    ("Dialog", g_dialog, "program editor bar"),
    # the floating palette's own glyphs and components
    ("Static", g_static, "floating palette"),
    ("Btn", g_button, "floating palette"),
    ("Get", g_edit, "floating palette"),
    ("MGet", g_mget, "floating palette"),
    ("Timer", g_timer, "floating palette, timer component"),
    ("DataBase", g_database, "floating palette, table component"),
    ("BrowCol", g_browcol, "floating palette"),
    ("RepComp", g_repcomp, "floating palette, report component"),
    ("Query", g_query, "floating palette"),
    ("Process", g_process, "floating palette"),
    # menu designer
    ("PluSmal", g_plusmal, "menu designer tree"),
    ("MinSmal", g_minsmal, "menu designer tree"),
    ("RC", g_rc, "menu designer bar"),
    ("PRG", g_prg, "menu designer bar"),
    # debug window bar
    ("AddWatch", g_addwatch, "debug window bar"),
    ("DelWatch", g_delwatch, "debug window bar"),
    ("Local", g_watch("L", BLUE), "debug window bar"),
    ("_Static", g_watch("S", TEAL), "debug window bar"),
    ("Private", g_watch("P", PURPLE), "debug window bar"),
    ("Public", g_watch("U", GREEN), "debug window bar"),
    ("AllVars", g_watch("A", RED), "debug window bar"),
]

# The floating palette's pressed bitmaps: the name of each, and the glyph
# it presses.
PRESSED_OF = [
    ("Arrow2", "arrow"), ("Static2", "Static"), ("Btn2", "Btn"), ("Get2", "Get"), ("MGet2", "MGet"),
    ("Check2", "check"), ("Radio2", "radio"), ("ListBox2", "listbox"), ("ComboBo2", "combobox"),
    ("HScroll2", "hscroll"), ("VScroll2", "vscroll"), ("Group2", "group"), ("Menu2", "menu"),
    ("Bitmap2", "bitmap"), ("Tabs2", "tabs"), ("Folder2", "folder"), ("Meter2", "meter"),
    ("Timer2", "Timer"), ("DataBas2", "DataBase"), ("BrowCol2", "BrowCol"), ("RepComp2", "RepComp"),
    ("Query2", "Query"), ("Process2", "Process"),
]


def g_torvane(c):
    # A weather vane: a blue disc, the pole, the arrow over a "T".
    c.disc(8, 8, 7, BLUE, NAVY)
    c.fill(4, 4, 11, 5, WHITE)
    c.fill(7, 4, 8, 13, WHITE)
    c.tri([(11, 2), (14, 4), (11, 7)], YELLOW)


def g_menu_icon(c):
    g_menu(c)


def g_write(c):
    page(c)
    text_lines(c, 5, 5, 9, 3)
    pencil(c)


def g_record(c):
    table(c)
    c.fill(2, 6, 13, 8, YELLOW)


def g_qx(c):
    c.disc(8, 8, 7, NAVY, INK)
    c.text(3, 5, "QX", WHITE)


def g_formicon(c):
    window(c)


# Icons by resource name.
ICONS = [
    ("Torvane", g_torvane, "main window, code window, designer, dialogs"),
    ("Project", g_project, "project window, application window"),
    ("Menu", g_menu_icon, "menu designer window"),
    ("Debug", g_debug, "debug window"),
    ("Write", g_write, "program editor window"),
    ("Record", g_record, "record view window"),
    ("qx", g_qx, "index builder dialog"),
]

# Files that a built program's resource script names: the form icon.
FILES = [("form", g_formicon)]

# Cursors: the hand of the bar buttons and the floating palette's placing
# cursors, each a cross with the glyph of the control it places.
PLACING = [
    ("PutSay", "Static"), ("PutBtn", "Btn"), ("PutGet", "Get"), ("PutMGet", "MGet"), ("PutCheck", "check"),
    ("PutRad", "radio"), ("PutLbx", "listbox"), ("PutCbx", "combobox"), ("PutHScr", "hscroll"),
    ("PutVScr", "vscroll"), ("PutGrp", "group"), ("PutPdM", "menu"), ("PutBmp", "bitmap"),
    ("PutTabs", "tabs"), ("PutFold", "folder"), ("PutMet", "meter"), ("PutTim", "Timer"),
    ("PutDbf", "DataBase"), ("PutBrw", "BrowCol"),
]

HAND = [
    "....##..........",
    "...#..#.........",
    "...#..#.........",
    "...#..#.........",
    "...#..###.......",
    "...#..#..###....",
    "...#..#..#..##..",
    ".###..#..#..#.#.",
    "#..#........#..#",
    "#..............#",
    ".#.............#",
    "..#............#",
    "..#...........#.",
    "...#..........#.",
    "....#........#..",
    "....##########..",
]


def glyph(draw, size=16):
    c = Canvas(size, size)
    draw(c)
    return c


def pressed(draw):
    c = Canvas(16, 16, PRESSED)
    c.box(0, 0, 15, 15, NAVY)
    inner = glyph(draw)
    for y in range(16):
        for x in range(16):
            if inner.px[y][x] != KEY:
                c.put(x, y, inner.px[y][x])
    return c


def splash():
    w, h = 320, 180
    c = Canvas(w, h)
    for y in range(h):
        t = y / (h - 1)
        col = (int(20 + 40 * t), int(40 + 90 * t), int(110 + 120 * t))
        for x in range(w):
            c.px[y][x] = col
    def words(s, col):
        t = Canvas(4 * len(s) - 1, 5, (0, 0, 0))
        t.text(0, 0, s, col)
        return t
    for src, k, oy in ((words("AMBREL", WHITE), 7, 40), (words("TORVANE", YELLOW), 4, 110)):
        ox = (w - src.w * k) // 2
        for y in range(src.h * k):
            for x in range(src.w * k):
                p = src.px[y // k][x // k]
                if p != (0, 0, 0):
                    c.put(ox + x, oy + y, p)
    vane = glyph(g_torvane).scaled(3)
    for y in range(vane.h):
        for x in range(vane.w):
            if vane.px[y][x] != KEY:
                c.put(w - vane.w - 12 + x, h - vane.h - 10 + y, vane.px[y][x])
    return c


# ---- file formats -----------------------------------------------------------

def bmp_bytes(c):
    row = (c.w * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(c.h - 1, -1, -1):
        line = bytearray()
        for (r, g, b) in c.px[y]:
            line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        pixels += line
    header = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels


def icon_image(c):
    """One image of an icon or cursor file: BGRA pixels, magenta clear."""
    pixels = bytearray()
    mask = bytearray()
    mrow = ((c.w + 31) // 32) * 4
    for y in range(c.h - 1, -1, -1):
        bits = bytearray(mrow)
        for x, p in enumerate(c.px[y]):
            if p == KEY:
                pixels += b"\0\0\0\0"
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                r, g, b = p
                pixels += bytes((b, g, r, 255))
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + mask


def icon_file(images, kind=1, hotspot=(0, 0)):
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    data = b""
    for c in images:
        blob = icon_image(c)
        a, b = (1, 32) if kind == 1 else hotspot
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, a, b, len(blob), offset)
        offset += len(blob)
        data += blob
    return out + data


def hand_cursor():
    c = Canvas(32, 32)
    for y, row in enumerate(HAND):
        for x, ch in enumerate(row):
            if ch == '#':
                c.fill(2 * x, 2 * y, 2 * x + 1, 2 * y + 1, INK)
    # the palm (below the knuckles) and the finger are white inside
    for y in range(17, 32):
        xs = [x for x in range(32) if c.px[y][x] == INK]
        if len(xs) >= 2:
            for x in range(xs[0], xs[-1] + 1):
                if c.px[y][x] == KEY:
                    c.put(x, y, WHITE)
    c.fill(8, 2, 11, 16, WHITE)
    return c


def placing_cursor(draw):
    c = Canvas(32, 32)
    for d in range(-7, 8):
        for (x, y) in ((7 + d, 7), (7, 7 + d)):
            c.put(x, y, INK)
    for (x, y) in ((6, 6), (8, 8), (6, 8), (8, 6)):
        c.put(x, y, WHITE)
    g = glyph(draw)
    for y in range(16):
        for x in range(16):
            if g.px[y][x] != KEY:
                c.put(14 + x, 14 + y, g.px[y][x])
    return c


# ---- output ----------------------------------------------------------------

def main(outdir):
    os.makedirs(outdir, exist_ok=True)
    rc, table = [], []
    draws = {name.lower(): draw for (name, draw, _) in BITMAPS}
    # Windows names resources without regard to case: one image per name.
    for kind in (BITMAPS + PRESSED_OF, ICONS, PLACING):
        names = [entry[0].lower() for entry in kind]
        assert len(names) == len(set(names)), sorted(n for n in names if names.count(n) > 1)

    def write(fname, data):
        with open(os.path.join(outdir, fname), "wb") as f:
            f.write(data)

    def bitmap(name, canvas):
        fname = "bmp_%s.bmp" % name.lower()
        write(fname, bmp_bytes(canvas))
        rc.append('%s BITMAP "%s"' % (name, fname))
        table.append('  {"%s", Kind::Bitmap, %d, %d},' % (name, canvas.w, canvas.h))

    for (name, draw, _) in BITMAPS:
        bitmap(name, glyph(draw))
    for (name, of) in PRESSED_OF:
        bitmap(name, pressed(draws[of.lower()]))
    bitmap("QX", splash())

    for (name, draw, _) in ICONS:
        fname = "ico_%s.ico" % name.lower()
        write(fname, icon_file([glyph(draw).scaled(2), glyph(draw)]))
        rc.append('%s ICON "%s"' % (name, fname))
        table.append('  {"%s", Kind::Icon, 32, 32},' % name)
    for (name, draw) in FILES:
        write("%s.ico" % name, icon_file([glyph(draw).scaled(2), glyph(draw)]))

    write("cur_hand.cur", icon_file([hand_cursor()], 2, (10, 0)))
    rc.append('HAND CURSOR "cur_hand.cur"')
    table.append('  {"HAND", Kind::Cursor, 32, 32},')
    for (name, of) in PLACING:
        fname = "cur_%s.cur" % name.lower()
        write(fname, icon_file([placing_cursor(draws[of.lower()])], 2, (7, 7)))
        rc.append('%s CURSOR "%s"' % (name, fname))
        table.append('  {"%s", Kind::Cursor, 32, 32},' % name)

    with open(os.path.join(outdir, "ambrel_images.rc"), "w") as f:
        f.write("// Made by resources/ambrel_images.py.\n" + "\n".join(rc) + "\n")
    with open(os.path.join(outdir, "ambrel_images.h"), "w") as f:
        f.write("// Made by resources/ambrel_images.py: every image resource of the\n"
                "// environment, its kind and its size in pixels.\n"
                "#pragma once\n\nnamespace ambrel_images {\n\n"
                "enum class Kind { Bitmap, Icon, Cursor };\n\n"
                "struct Image {\n  const char* name;\n  Kind kind;\n  int width, height;\n};\n\n"
                "inline constexpr Image kImages[] = {\n" + "\n".join(table) + "\n};\n\n}  // namespace ambrel_images\n")


if __name__ == "__main__":
    main(sys.argv[1])
