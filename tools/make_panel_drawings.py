#!/usr/bin/env python3
"""Writes the drawings of the AUG, M4, P90, MP9, M134 and RPG-7 accessory panels
into assets/symbols/accessories.json (their symbols only; the others stay as they
are). Run from the repository root after changing a layout here.

A panel stands at its screen's x (767 right-handed, 257 left-handed) and y 448.
Its board hangs below that point, across the bottom of the stage, clear of the
weapon above it and narrow enough to leave the screen's button column free in
either hand (a panel's rows may shift it toward the stage's edge); every button
takes a fingertip (at least 40 x 40). A swatch board slides out beside the
board, on the side toward the middle of the stage."""
import json
import pathlib

from format_drawings import format_text

FILE = pathlib.Path("assets/symbols/accessories.json")
INK, MUTED, EDGE = "#f0f4f7", "#9aa6b2", "#5b6570"
ON_FILL, ON_EDGE, OFF_FILL, OFF_EDGE = "#2f7d4a", "#8fe0a8", "#3a4148", "#6c7782"
SELECT = "#ffd34d"
BW, BH, GAP = 50, 42, 4  # a slot button
SW, SH, SGAP = 44, 40, 3  # a swatch
PAD = 6

COLOURS = {
    "optic": ["#1d1f22", "#4a3c24", "#3d4a2a", "#6b7078", "#7a2626", "#27476e", "#d9dcdf", "#b0527d"],
    "suppressor": ["#1d1f22", "#8a7350", "#6b7078"],
    "grip": ["#1d1f22", "#8a7350"],
    "body": ["#24272b", "#8a7350", "#4b5a34"],
}


def rrect(x, y, w, h, r, fill=None, stroke=None, width=2):
    s = {"roundRect": [x, y, w, h, r]}
    if fill:
        s["fill"] = fill
    if stroke:
        s["stroke"] = {"paint": stroke, "width": width}
    return s


def caption(t, w, h, size=12, color=INK):
    return {"name": "caption", "text": {"text": t, "size": size, "color": color, "bold": True, "align": "center",
                                        "w": w - 4, "h": 20}, "x": 2, "y": (h - 20) / 2}


def slot_button(label, w=BW, h=BH):
    return {"stop": True,
            "frames": [{"label": "active", "shapes": [rrect(0, 0, w, h, 8, ON_FILL, ON_EDGE)]},
                       {"label": "deactive", "shapes": [rrect(0, 0, w, h, 8, OFF_FILL, OFF_EDGE)]}],
            "children": [caption(label, w, h, 11)]}


def choice_button(label, colour=None, w=BW, h=BH):
    body = {"shapes": [rrect(0, 0, w, h, 8, colour or OFF_FILL, MUTED)]}
    if label:
        body["children"] = [caption(label, w, h, 11)]
    return body


def select_frame(w, h):
    return {"shapes": [rrect(-3, -3, w + 6, h + 6, 8, stroke=SELECT, width=3)]}


class Panel:
    def __init__(self, prefix, weapon, top=104, bh=BH, bw=BW, gap=GAP, pad=3, per_row=0):
        self.prefix, self.weapon, self.top, self.bh = prefix, weapon, top, bh
        self.bw, self.gap, self.pad, self.per_row = bw, gap, pad, per_row
        self.symbols, self.boards = {}, []

    def sym(self, name, body):
        self.symbols[name] = body
        return name

    def layout(self, buttons, choices=None):
        """A row along the bottom of the stage (or rows of per_row): the choice
        buttons (caption list and colours) with their select frame, then the
        slot buttons (instance, caption), then the HIDE button."""
        bw, GAP, pad = self.bw, self.gap, self.pad
        n = len(buttons) + 1 + (len(choices[0]) if choices else 0)
        cols = self.per_row or n
        rows = (n + cols - 1) // cols
        w = cols * bw + (cols - 1) * GAP + 2 * pad
        h = rows * self.bh + (rows - 1) * GAP + 2 * pad
        x0 = x = -w / 2 + pad
        y = self.top + pad
        placed = [0]

        def advance():
            nonlocal x, y
            placed[0] += 1
            x += bw + GAP
            if self.per_row and placed[0] % cols == 0:
                x, y = x0, y + self.bh + GAP
        items = []
        if choices:
            labels, colours = choices
            for i, label in enumerate(labels):
                n = f"acc_BodyColor_0{i + 1}"
                art = choice_button(label, colours[i] if colours else None, bw, self.bh)
                items.append({"name": n, "symbol": self.sym(f"{self.prefix}_{n}", art), "x": x, "y": y})
                if i == 0:
                    first = x
                advance()
            items.append({"name": "acc_Swatch_Select_Box",
                          "symbol": self.sym(f"{self.prefix}_BodySelect", select_frame(bw, self.bh)), "x": first, "y": y})
        for n, label in buttons:
            items.append({"name": n, "symbol": self.sym(f"{self.prefix}_{n}", slot_button(label, bw, self.bh)),
                          "x": x, "y": y, "startFrame": "deactive"})
            advance()
        items.append({"name": "acc_Btn_Equip", "symbol": "acc_Btn_Equip_Art", "x": x + (bw - 56) / 2,
                      "y": y + (self.bh - 40) / 2})
        board = self.sym(f"{self.prefix}_Board", {
            "shapes": [rrect(-w / 2, self.top, w, h, 10,
                             {"linear": [0, self.top, 0, self.top + h], "stops": [[0, "#2c3238"], [1, "#15191d"]]},
                             EDGE)]})
        self.items = [{"name": "acc_Bkgd", "symbol": board}] + items

    def swatch_board(self, name, kind, n, level, sw=SW, beside=0, sh=SH, at=None):
        """A row of n swatches centred on x 0, `level` rows above the board. A
        board `beside` another one out at its level (of that width) carries an
        unpainted margin of that width on either side, so that it comes to rest
        beyond the other in either hand. Returns the board's width."""
        SW, SH = sw, sh
        inset = 3 if at is None else 1
        w = n * SW + (n - 1) * SGAP + 2 * inset
        h = SH + 2 * inset
        sym = f"{self.prefix}_{name}"
        kids = []
        for i in range(n):
            s = self.sym(f"{sym}_acc_Btn_0{i + 1}",
                         {"shapes": [rrect(0, 0, SW, SH, 6, COLOURS[kind][i], "#101214")]})
            kids.append({"name": f"acc_Btn_0{i + 1}", "symbol": s, "x": -w / 2 + inset + i * (SW + SGAP),
                         "y": -h / 2 + inset})
        kids.append({"name": "acc_Swatch_Select_Box", "symbol": self.sym(f"{sym}_Select", select_frame(SW, SH)),
                     "x": kids[0]["x"], "y": kids[0]["y"]})
        shapes = [rrect(-w / 2, -h / 2, w, h, 10, "#1d2227f0", EDGE)]
        if beside:
            shapes.insert(0, {"rect": [-w / 2 - beside, -h / 2, w + 2 * beside, h], "fill": "#00000000"})
        self.sym(sym, {"shapes": shapes, "children": kids})
        y = self.top - 1 - h / 2 - level * (h + 1) if at is None else at
        board = {"name": name, "symbol": sym, "x": 0, "y": y, "alpha": 0, "visible": False}
        # Beneath the other, whose swatches its margin would otherwise take the touches of.
        if beside:
            self.boards.insert(0, board)
        else:
            self.boards.append(board)
        return w

    def finish(self):
        self.symbols[f"acc_{self.weapon}_Bkgd"] = {"stop": True, "children": self.boards + self.items}
        return self.symbols


RIFLE_BUTTONS = [("acc_Btn_Suppressor", "SUPP."), ("acc_Btn_Light", "LIGHT"), ("acc_Btn_GrenadeLauncher", "M203"),
                 ("acc_Btn_Optic", "OPTIC"), ("acc_Btn_Grip", "GRIP")]


def aug():
    p = Panel("accAUG", "AUG")
    p.layout(RIFLE_BUTTONS + [("acc_Btn_IronSight", "SIGHTS"), ("acc_Btn_Bipod", "BIPOD")])
    p.swatch_board("acc_ColorBoxes_Optics", "optic", 6, 0)
    p.swatch_board("acc_ColorBoxes_Grip", "grip", 2, 1)
    p.swatch_board("acc_ColorBoxes_Suppressor", "suppressor", 2, 2)
    return p.finish()


def m4():
    # Two columns down to the stage's bottom edge, which the panel's rows
    # shift 61 units toward the stage's edge, between the screen's button
    # column and the magazine: at the tight zoom it hangs under the panel's x,
    # seated and dropped. The swatch boards in the last 42 units of the stage
    # beyond that magazine (the panel's rows set the gap), the grip's beyond
    # the optic's.
    p = Panel("accM4", "M4", top=-30, bw=56, pad=1, per_row=2)
    p.layout(RIFLE_BUTTONS + [("acc_Btn_IronSight", "SIGHT"), ("acc_Btn_Bipod", "BIPOD")])
    optic = p.swatch_board("acc_ColorBoxes_Optics", "optic", 7, 0, sw=40, at=133)
    p.swatch_board("acc_ColorBoxes_Grip", "grip", 2, 0, sw=40, beside=optic, at=133)
    return p.finish()


def p90():
    # As wide as the stage allows, so that a swatch board ends clear of the
    # selector in either hand and at either zoom.
    p = Panel("accP90", "P90", bw=59, gap=6)
    p.layout([("acc_Btn_Suppressor", "SUPP."), ("acc_Btn_Light", "LIGHT"), ("acc_Btn_Optic", "OPTIC"),
              ("acc_Btn_IronSight", "SIGHTS")], choices=(["", "", ""], COLOURS["body"]))
    # One level only: above it the selector stands beside the board. The
    # suppressor's colours rest beyond the optic's.
    optic = p.swatch_board("acc_ColorBoxes_Optics", "optic", 8, 0, sw=40)
    p.swatch_board("acc_ColorBoxes_Suppressor", "suppressor", 3, 0, sw=40, beside=optic)
    return p.finish()


def mp9():
    p = Panel("accMP9", "MP9")
    p.layout([("acc_Btn_Suppressor", "SUPP."), ("acc_Btn_Light", "LIGHT"), ("acc_Btn_Stock", "STOCK"),
              ("acc_Btn_Optic", "OPTIC")])
    p.swatch_board("acc_ColorBoxes_Optics", "optic", 6, 0)
    return p.finish()


def lengths(weapon, scope, **place):
    p = Panel(f"acc{weapon}", weapon, **place)
    p.layout([("acc_Btn_Stock", "SCOPE")] if scope else [], choices=(["LONG", "SHORT"], None))
    return p.finish()


def main():
    data = json.loads(FILE.read_text())
    symbols = data["symbols"]
    mine = {}
    # At the tight zoom the RPG-7's rocket in its backpack reaches y 554: its
    # board takes the last 42 units of the stage.
    low = {"bh": 40, "pad": 1}
    for part in (aug(), m4(), p90(), mp9(), lengths("M134", False), lengths("RPG7", True, top=113, **low)):
        mine.update(part)
    prefixes = ("accAUG_", "accM4_", "accP90_", "accMP9_", "accM134_", "accRPG7_")
    kept = {k: v for k, v in symbols.items()
            if not k.startswith(prefixes) and k not in {f"acc_{w}_Bkgd" for w in ("AUG", "M4", "P90", "MP9", "M134", "RPG7")}}
    kept.update(mine)
    data["symbols"] = kept
    FILE.write_text(format_text(json.dumps(data, indent=2) + "\n", str(FILE)))


if __name__ == "__main__":
    main()
