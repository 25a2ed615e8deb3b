#!/usr/bin/env python3
"""Writes the shell's drawings: assets/symbols/app_document.json, home_screen.json,
selection_screen.json and tutorial_screen.json. Run from the repository root after
changing a layout here; the JSON files are what the app loads."""
import json
import os

from format_drawings import format_text

W, H = 1024, 600
BG0, BG1 = "#141a22", "#273241"
PANEL, PANEL_EDGE = "#1e2632", "#3a4658"
AMBER, AMBER_DARK = "#f5b83d", "#b9821c"
WHITE, MUTED = "#f2f4f7", "#9aa7b8"
STEEL0, STEEL1, STEEL2 = "#4b5563", "#6b7686", "#2d3440"
ACCENT = "#57c2e6"  # moving parts
WOOD0, WOOD1 = "#7a4a26", "#a8693a"
FONT = "DejaVu Sans"


def rect(x, y, w, h, fill=None, stroke=None, width=1):
    s = {"rect": [x, y, w, h]}
    if fill:
        s["fill"] = fill
    if stroke:
        s["stroke"] = {"paint": stroke, "width": width}
    return s


def rrect(x, y, w, h, r, fill=None, stroke=None, width=1):
    s = {"roundRect": [x, y, w, h, r]}
    if fill:
        s["fill"] = fill
    if stroke:
        s["stroke"] = {"paint": stroke, "width": width}
    return s


def circle(x, y, r, fill=None, stroke=None, width=1):
    s = {"circle": [x, y, r]}
    if fill:
        s["fill"] = fill
    if stroke:
        s["stroke"] = {"paint": stroke, "width": width}
    return s


def poly(points, fill=None, stroke=None, width=1):
    flat = [float(v) for p in points for v in p]
    s = {"polygon": flat}
    if fill:
        s["fill"] = fill
    if stroke:
        s["stroke"] = {"paint": stroke, "width": width}
    return s


def path(d, fill=None, stroke=None, width=1, cap=None):
    s = {"path": d}
    if fill:
        s["fill"] = fill
    if stroke:
        st = {"paint": stroke, "width": width}
        if cap:
            st["cap"] = cap
        s["stroke"] = st
    return s


def lin(x0, y0, x1, y1, *stops):
    return {"linear": [x0, y0, x1, y1], "stops": [[o, c] for o, c in stops]}


def rad(x, y, r, *stops):
    return {"radial": [x, y, 0, x, y, r], "stops": [[o, c] for o, c in stops]}


def text(t, w, h, size=16, color=WHITE, bold=False, align="left", **kw):
    d = {"text": t, "font": FONT, "size": size, "color": color, "bold": bold, "align": align, "w": w, "h": h}
    d.update(kw)
    return d


def child(name=None, symbol=None, shapes=None, txt=None, **kw):
    c = {}
    if name:
        c["name"] = name
    if symbol:
        c["symbol"] = symbol
    if shapes is not None:
        c["shapes"] = shapes
    if txt is not None:
        c["text"] = txt
    c.update(kw)
    return c


S = {}  # file -> {name: symbol}


def sym(file, name, **body):
    S.setdefault(file, {})[name] = body


# ------------------------------------------------------------------ common

def background_shapes():
    sh = [rect(-200, -200, W + 400, H + 400, fill=lin(0, 0, 0, H, (0, BG1), (1, BG0)))]
    # A faint technical grid.
    for x in range(0, W + 1, 64):
        sh.append(rect(x, -200, 1, H + 400, fill="#ffffff0a"))
    for y in range(0, H + 1, 64):
        sh.append(rect(-200, y, W + 400, 1, fill="#ffffff0a"))
    sh.append(rect(-200, H - 90, W + 400, 290, fill=lin(0, H - 90, 0, H, (0, "#00000000"), (1, "#00000066"))))
    return sh


F = "app_document.json"
sym(F, "app_Background", shapes=background_shapes())
sym(F, "app_BlackOut", shapes=[rect(-300, -300, W + 600, H + 600, fill="#05070a")])
# The gear turns about its centre.
gear = []
import math
teeth = []
for i in range(8):
    a0 = i * math.pi / 4 - 0.22
    a1 = i * math.pi / 4 + 0.22
    teeth.append([(26 * math.cos(a0), 26 * math.sin(a0)), (34 * math.cos(a0 + 0.06), 34 * math.sin(a0 + 0.06)),
                  (34 * math.cos(a1 - 0.06), 34 * math.sin(a1 - 0.06)), (26 * math.cos(a1), 26 * math.sin(a1))])
gear.append(circle(0, 0, 44, fill="#00000001"))  # the whole disc takes touches
for t in teeth:
    gear.append(poly(t, fill=MUTED))
gear += [circle(0, 0, 27, fill=MUTED), circle(0, 0, 11, fill=PANEL), circle(0, 0, 11, stroke=STEEL2, width=2)]
sym(F, "app_Gear", shapes=gear)
sym(F, "app_TickBox", frames=[{"label": "off"}, {"label": "on", "shapes": [
    path("M 8 19 L 15 26 L 29 10", stroke=PANEL, width=5, cap="round")]}], stop=True,
    shapes=[rrect(0, 0, 36, 36, 7, fill="#2b3543", stroke=MUTED, width=2)])
# The ticked frame paints the box amber under the mark.
S[F]["app_TickBox"]["frames"][1]["shapes"].insert(0, rrect(0, 0, 36, 36, 7, fill=AMBER, stroke=AMBER_DARK, width=2))


def button(name, label, w, h, fill=AMBER, ink=PANEL, size=20, file=F):
    sym(file, name, shapes=[rrect(3, 5, w, h, h / 2, fill="#00000055"),
                            rrect(0, 0, w, h, h / 2, fill=lin(0, 0, 0, h, (0, fill), (1, fill))),
                            rrect(0, 0, w, h / 2, h / 4, fill="#ffffff22")],
        children=[child(txt=text(label, w, h, size=size, color=ink, bold=True, align="center"), y=(h - size * 1.35) / 2)])


button("app_ButtonBack", "BACK", 150, 48)
sym(F, "app_Splash", shapes=[
    circle(512, 250, 120, fill=rad(512, 250, 120, (0, "#f5b83d33"), (1, "#f5b83d00"))),
    circle(512, 250, 70, stroke=AMBER, width=6), circle(512, 250, 8, fill=AMBER),
    rect(432, 247, 50, 6, fill=AMBER), rect(542, 247, 50, 6, fill=AMBER),
    rect(509, 170, 6, 50, fill=AMBER), rect(509, 280, 6, 50, fill=AMBER)],
    children=[child(txt=text("TARVELS", 600, 80, size=64, bold=True, align="center"), x=212, y=360),
              child(txt=text("every part works", 600, 30, size=20, color=MUTED, align="center"), x=212, y=440)])
sym(F, "app_WeaponStandIn", children=[
    child(symbol="app_ButtonBack", name="standInBack", x=24, y=20),
    child(txt=text("", 600, 40, size=28, bold=True, align="center"), name="standInTitle", x=212, y=24),
    child(txt=text("The controls of this weapon are on their way.", 600, 26, size=16, color=MUTED,
                   align="center"), x=212, y=74)])

# ------------------------------------------------------------------ home
HF = "home_screen.json"


def shadow_strip(name, w):
    sym(HF, name, shapes=[rrect(8, 0, w - 16, 8, 4, fill=lin(0, 0, w, 0, (0, "#00000044"), (1, "#00000000")))])


shadow_strip("home_Shadow", 380)
shadow_strip("home_ShadowShort", 270)

sym(HF, "home_HintTapHere", shapes=[
    rrect(0, 0, 150, 44, 22, fill=WHITE), poly([(0, 22), (-14, 14), (-14, 30)], fill=WHITE)],
    children=[child(txt=text("TAP HERE", 150, 44, size=18, color=PANEL, bold=True, align="center"), y=10)])
sym(HF, "home_SelectButton",
    shapes=[rrect(4, 6, 380, 96, 20, fill="#00000066"),
            rrect(0, 0, 380, 96, 20, fill=lin(0, 0, 0, 96, (0, "#ffc95a"), (1, AMBER_DARK))),
            rrect(0, 0, 380, 46, 20, fill="#ffffff2a"),
            poly([(318, 28), (350, 48), (318, 68)], fill=PANEL)],
    children=[child(txt=text("SELECT TARVEL", 300, 50, size=32, color=PANEL, bold=True), x=28, y=16),
              child(txt=text("choose your weapon", 300, 24, size=15, color="#3b2a08"), x=30, y=60),
              child(symbol="home_HintTapHere", name="clickHere_Hint02", x=400, y=26, visible=False)])
sym(HF, "home_CloseButton",
    shapes=[rrect(3, 5, 270, 62, 16, fill="#00000055"), rrect(0, 0, 270, 62, 16, fill=PANEL, stroke=PANEL_EDGE, width=2),
            path("M 26 20 L 48 42 M 48 20 L 26 42", stroke=MUTED, width=5, cap="round")],
    children=[child(txt=text("CLOSE APP", 200, 30, size=22, color=WHITE, bold=True), x=66, y=16)])


def link_button(name, glyph_shapes, label):
    sym(HF, name, frames=[{"label": "up"}, {"label": "down"}], stop=True,
        shapes=[circle(40, 42, 38, fill="#00000055"), circle(38, 38, 38, fill=PANEL, stroke=PANEL_EDGE, width=2)]
        + glyph_shapes,
        children=[child(txt=text(label, 90, 18, size=11, color=MUTED, align="center"), x=-7, y=80)])


link_button("home_FacebookButton", [path("M 42 62 L 42 40 L 50 40 L 51 32 L 42 32 L 42 27 C 42 24 43 23 46 23 L 51 23 L 51 16 "
                                         "L 45 16 C 37 16 34 20 34 27 L 34 32 L 27 32 L 27 40 L 34 40 L 34 62 Z", fill=WHITE)],
            "FOLLOW")
link_button("home_TwitterButton", [path("M 18 50 C 30 52 38 48 44 40 C 50 32 52 24 52 20 L 58 15 L 51 17 C 49 13 42 12 38 16 "
                                        "C 35 19 35 23 36 26 C 28 26 22 22 17 17 C 15 22 16 27 21 30 L 17 30 C 18 35 21 38 26 39 "
                                        "L 21 40 C 24 44 27 45 31 45 C 27 49 22 50 18 50 Z", fill=WHITE)], "NEWS")
link_button("home_RateButton", [poly([(38 + 22 * math.cos(math.pi / 2 + i * math.pi / 5) * (1 if i % 2 == 0 else 0.45),
                                       38 - 22 * math.sin(math.pi / 2 + i * math.pi / 5) * (1 if i % 2 == 0 else 0.45))
                                      for i in range(10)], fill=AMBER)], "RATE")

sym(HF, "home_LeftBracket", shapes=[path("M 14 0 L 0 0 L 0 96 L 14 96", stroke=AMBER, width=4, cap="square")])
sym(HF, "home_RightBracket", shapes=[path("M -14 0 L 0 0 L 0 96 L -14 96", stroke=AMBER, width=4, cap="square")])

# The banner: messages stand between x 566 and 984, adverts between 124 and 984.
msgs = [
    ("firstMessage", "WELCOME TO TARVELS", "22 weapons. Every slide, bolt and lever works.", False),
    ("upgrade", "THE FULL EDITION", "Every weapon and accessory unlocked. Tap to see it.", False),
    ("facebook", "FOLLOW TARVELS", "News, tips and new weapons first. Tap to follow.", False),
    ("zub", "PARTNER STORE", "Holsters, cases and range gear from our partner. Tap to visit the store.", True),
    ("rate", "ENJOYING TARVELS?", "A rating helps us build the next weapon. Tap to rate.", False),
    ("tundroBanner", "TARVELS TUNDRO", "The cold-weather edition: new weapons, new ranges. Tap to get it.", True),
    ("twitter", "TARVELS NEWS", "Short notes on every update. Tap to follow.", False),
    ("tlumor", "TARVELS LUMOR", "The night-range edition with lights and lasers. Tap to get it.", True),
    ("tundro", "TRY TUNDRO", "Our sibling edition. Tap to see it in the store.", False),
    ("lastMessage", "TIP", "Swipe the carousel to browse; tap a name to rename your weapon.", False),
]
frames = []
for label, head, body, advert in msgs:
    x0 = 124 if advert else 566
    w = 984 - x0
    sh = [rrect(x0, 474, w, 92, 10, fill=lin(x0, 474, x0, 566, (0, "#2a3646"), (1, "#1c2430")))]
    ch = []
    if advert:
        sh.append(rrect(x0 + 12, 486, 68, 68, 12, fill=AMBER))
        sh.append(path(f"M {x0 + 30} 506 L {x0 + 62} 520 L {x0 + 30} 534 Z", fill=PANEL))
        sh.append(rrect(x0 + w - 130, 500, 112, 40, 20, fill=AMBER))
        ch.append(child(name=label + "_open", txt=text("OPEN", 112, 40, size=18, color=PANEL, bold=True, align="center"), x=x0 + w - 130, y=509))
        ch.append(child(name=label + "_kind", txt=text("ADVERT", 80, 14, size=10, color=MUTED), x=x0 + 96, y=480))
        ch.append(child(name=label + "_head", txt=text(head, w - 240, 32, size=24, color=AMBER, bold=True), x=x0 + 96, y=494))
        ch.append(child(name=label + "_body", txt=text(body, w - 240, 40, size=15, color=WHITE, multiline=True), x=x0 + 96, y=526))
    else:
        ch.append(child(name=label + "_head", txt=text(head, w - 32, 30, size=22, color=AMBER, bold=True), x=x0 + 16, y=484))
        ch.append(child(name=label + "_body", txt=text(body, w - 32, 44, size=15, color=WHITE, multiline=True), x=x0 + 16, y=516))
    frames.append({"label": label, "shapes": sh, "children": ch})
sym(HF, "home_Banner", frames=frames, stop=True,
    children=[child(name="adBannerShadow", shapes=[rrect(570, 566, 414, 10, 5, fill="#00000055")])])

# The decorative picture: a pistol seen from the side, in steel and amber.
hero = [
    circle(0, 0, 230, fill=rad(0, 0, 230, (0, "#f5b83d26"), (1, "#f5b83d00"))),
    # slide
    path("M -200 -92 L 170 -92 L 182 -80 L 182 -34 L -200 -34 Z", fill=lin(0, -92, 0, -34, (0, "#8d99a8"), (1, STEEL0))),
    *[rect(-180 + i * 12, -86, 5, 44, fill="#3a434f") for i in range(7)],
    rect(-40, -88, 140, 6, fill="#ffffff30"),
    # barrel tip and sight
    rect(182, -70, 14, 22, fill=STEEL2), rect(150, -104, 18, 12, fill=STEEL2), rect(-186, -104, 24, 12, fill=STEEL2),
    # frame
    path("M -190 -34 L 160 -34 L 160 -8 L -40 -8 L -60 14 L -150 14 L -190 -8 Z", fill=lin(0, -34, 0, 14, (0, STEEL1), (1, STEEL2))),
    # trigger guard and trigger
    path("M -40 -8 C -40 40 -10 56 30 50 C 52 46 60 30 60 -8", stroke=STEEL1, width=10),
    path("M -2 -8 C 0 12 6 24 16 30", stroke=ACCENT, width=8, cap="round"),
    # grip
    path("M -150 14 L -60 14 L -40 180 C -40 196 -52 204 -68 204 L -150 204 C -170 204 -178 194 -178 176 Z",
         fill=lin(-178, 14, -40, 204, (0, WOOD1), (1, WOOD0))),
    *[path(f"M {-160 + i * 8} {40 + i * 4} L {-80 + i * 6} {40 + i * 4}", stroke="#00000030", width=2) for i in range(0, 18, 2)],
    circle(-112, 60, 7, fill=STEEL2), circle(-100, 168, 7, fill=STEEL2),
    # hammer, slide stop, magazine base
    path("M -196 -40 L -226 -70 L -214 -80 L -186 -56 Z", fill=ACCENT),
    rrect(-60, -34, 60, 12, 6, fill=ACCENT),
    rrect(-156, 198, 100, 14, 4, fill=STEEL2),
    # ejection port
    rrect(20, -80, 70, 30, 4, fill="#20262e"),
    path("M -200 -34 L 182 -34", stroke="#00000055", width=2),
]
sym(HF, "home_Hero", shapes=hero)


def popup(name, title, body, yes, no, icon):
    w, h = 560, 300
    sym(HF, name, shapes=[rrect(-w / 2 + 6, -h / 2 + 10, w, h, 24, fill="#00000077"),
                          rrect(-w / 2, -h / 2, w, h, 24, fill=PANEL, stroke=PANEL_EDGE, width=2),
                          rect(-w / 2, -h / 2 + 70, w, 2, fill=PANEL_EDGE)] + icon,
        children=[child(txt=text(title, w - 120, 40, size=28, color=AMBER, bold=True), x=-w / 2 + 90, y=-h / 2 + 18),
                  child(txt=text(body, w - 60, 110, size=18, color=WHITE, multiline=True), x=-w / 2 + 30, y=-h / 2 + 92),
                  child(symbol="home_PopupYes_" + name, name="rateYes", x=20, y=h / 2 - 80),
                  child(symbol="home_PopupNo_" + name, name="rateLater", x=-w / 2 + 30, y=h / 2 - 80)])
    button("home_PopupYes_" + name, yes, 210, 54, file=HF)
    button("home_PopupNo_" + name, no, 210, 54, fill="#3a4658", ink=WHITE, file=HF)


star = [poly([(-230 + 22 * math.cos(math.pi / 2 + i * math.pi / 5) * (1 if i % 2 == 0 else 0.45),
               -115 - 22 * math.sin(math.pi / 2 + i * math.pi / 5) * (1 if i % 2 == 0 else 0.45)) for i in range(10)],
             fill=AMBER)]
popup("home_PopupRate", "RATE TARVELS", "Thanks for coming back! If you enjoy working the weapons, a rating in the store helps a lot.",
      "RATE NOW", "LATER", star)
popup("home_PopupQuit", "LEAVE TARVELS?", "Your settings and weapon names are saved. Come back any time.",
      "QUIT", "STAY", [circle(-230, -115, 20, stroke=AMBER, width=4), rect(-232, -130, 4, 18, fill=AMBER)])
popup("home_PopupTundro", "MEET TUNDRO", "The cold-weather edition of Tarvels, with its own weapons and ranges.",
      "SHOW ME", "LATER", [poly([(-230, -135), (-210, -100), (-250, -100)], fill="#9fdcf5")])
popup("home_PopupLumor", "MEET LUMOR", "The night-range edition of Tarvels: lights, lasers and glowing sights.",
      "SHOW ME", "LATER", [circle(-230, -115, 18, fill="#c9b8ff"), circle(-222, -121, 16, fill=PANEL)])

# Home settings menu, centred on its origin.
MW, MH = 680, 480
rot_labels = ["RIGHT", "LEFT", "UPSIDE DOWN", "UPRIGHT"]
opt_children = [child(txt=text("SCREEN ORIENTATION", 400, 22, size=15, color=MUTED, bold=True), x=-310, y=-168)]
for i in range(4):
    x = -310 + i * 156
    opt_children.append(child(symbol="home_RotationButton", name=f"settings_btn_rotation_0{i + 1}", x=x, y=-140))
    opt_children.append(child(txt=text(rot_labels[i], 150, 22, size=14, color=WHITE, bold=True, align="center"),
                              name=f"rotationOption0{i + 1}txt", x=x, y=-127))
rows = [
    ("settings_btn_ResetAll", "RESET ALL SETTINGS", "settings_btn_ResetWarnings", "SHOW HINTS AGAIN", -62),
    ("settings_btn_FlashOn", "ENABLE ALL FLASH FX", "settings_btn_FlashOff", None, -4),
    ("settings_btn_SmokeOn", "SMOKE ON FOR ALL", "settings_btn_SmokeOff", "SMOKE OFF FOR ALL", 54),
]
opt_children.append(child(txt=text("ALL WEAPONS AT ONCE", 400, 22, size=15, color=MUTED, bold=True), x=-310, y=-92))
for a, al, b, bl, y in rows:
    opt_children.append(child(symbol="app_TickBox", name=a, x=-310, y=y))
    opt_children.append(child(txt=text(al, 250, 24, size=16, color=WHITE), x=-262, y=y + 7))
    opt_children.append(child(symbol="app_TickBox", name=b, x=10, y=y))
    if b == "settings_btn_FlashOff":
        opt_children.append(child(symbol="app_TickBox", name="settings_btn_FlickerFlashOn", x=10, y=y, visible=False))
        opt_children.append(child(txt=text("DISABLE ALL FLASH FX", 270, 24, size=16, color=WHITE),
                                  name="settings_txt_Flash", x=58, y=y + 7))
    else:
        opt_children.append(child(txt=text(bl, 270, 24, size=16, color=WHITE), x=58, y=y + 7))
opt_children.append(child(txt=text("* Flicker flash: the automatic weapons. Torch flash needs a camera light. "
                                   "Changes apply when you press SAVE.", 620, 44, size=13, color=MUTED, multiline=True),
                          name="settings_txt_Performance", x=-310, y=106))
sym(HF, "settings_tab_Options_01_Home_40", children=opt_children)
sym(HF, "home_RotationButton", frames=[{"label": "off"}, {"label": "on", "shapes": [
    rrect(0, 0, 150, 48, 12, fill=AMBER_DARK, stroke=AMBER, width=2)]}], stop=True,
    shapes=[rrect(0, 0, 150, 48, 12, fill="#2b3543", stroke=PANEL_EDGE, width=2)])
button("home_SaveButton", "SAVE", 180, 52, file=HF)
button("home_CancelButton", "CANCEL", 180, 52, fill="#3a4658", ink=WHITE, file=HF)
sym(HF, "home_SettingsMenu",
    shapes=[rrect(-MW / 2 + 6, -MH / 2 + 10, MW, MH, 26, fill="#00000077"),
            rrect(-MW / 2, -MH / 2, MW, MH, 26, fill=PANEL, stroke=PANEL_EDGE, width=2),
            rect(-MW / 2, -MH / 2 + 62, MW, 2, fill=PANEL_EDGE)],
    children=[child(txt=text("SETTINGS", 300, 36, size=26, color=AMBER, bold=True), x=-310, y=-MH / 2 + 14),
              child(symbol="settings_tab_Options_01_Home_40", name="settings_tab_Options_01", x=0, y=0),
              child(symbol="home_CancelButton", name="settings_btn_Cancel", x=-200, y=MH / 2 - 72),
              child(symbol="home_SaveButton", name="settings_btn_Save", x=20, y=MH / 2 - 72)])

# ------------------------------------------------------------------ document frames
home_children = [
    child(symbol="app_Background", name="homeBkgd", alpha=0.0),
    child(symbol="home_Hero", name="homeHero", x=790, y=232, scale=0.95),
    child(symbol="home_Shadow", name="homeShadow01", x=40, y=258),
    child(symbol="home_ShadowShort", name="homeShadow02", x=40, y=350),
    child(symbol="home_ShadowShort", name="homeShadow03", x=40, y=566),
    child(symbol="home_SelectButton", name="homeSelectTarvel", x=40, y=150),
    child(symbol="home_CloseButton", name="homeCloseApp", x=40, y=280),
    child(symbol="home_FacebookButton", name="homeFacebook", x=44, y=468),
    child(symbol="home_TwitterButton", name="homeTwitter", x=138, y=468),
    child(symbol="home_RateButton", name="homeRate", x=232, y=468),
    child(symbol="home_LeftBracket", name="homeLeftBracket", x=546.05, y=472),
    child(symbol="home_RightBracket", name="homeRightBracket", x=1000, y=472),
    child(symbol="home_Banner", name="homeMsg01"),
    child(txt=text("TARVELS", 400, 60, size=52, bold=True), x=40, y=36),
    child(txt=text("touch-screen weapon simulator", 400, 24, size=17, color=MUTED), x=44, y=98),
    child(symbol="app_BlackOut", name="homeBlackOut", visible=False),
    child(symbol="app_Gear", name="gear_Settings", x=972, y=52),
    child(symbol="home_SettingsMenu", name="settings_Menu_All_Home", x=512, y=300, visible=False),
    child(symbol="home_PopupRate", name="rateAll", x=512, y=300, visible=False),
    child(symbol="home_PopupQuit", name="quitAll", x=512, y=300, visible=False),
    child(symbol="home_PopupTundro", name="crossPromoteTundroAll", x=512, y=300, visible=False),
    child(symbol="home_PopupLumor", name="crossPromoteLumorAll", x=512, y=300, visible=False),
]
# homeBkgd fades in over the frame's own backdrop.
home_children.insert(0, child(shapes=[rect(-200, -200, W + 400, H + 400, fill=BG0)]))

# ------------------------------------------------------------------ selection
SF = "selection_screen.json"
button("selection_BackButton", "BACK", 150, 48, file=SF)
button("selection_SaveName", "SAVE NAME", 200, 54, file=SF)
button("selection_CancelName", "CANCEL", 200, 54, fill="#3a4658", ink=WHITE, file=SF)
sym(SF, "selection_Shadow", shapes=[rrect(6, 0, 150, 6, 3, fill=lin(0, 0, 150, 0, (0, "#00000044"), (1, "#00000000")))])
sym(SF, "selection_LeftBracket", shapes=[path("M 16 0 L 0 0 L 0 110 L 16 110", stroke=AMBER, width=4, cap="square")])
sym(SF, "selection_RightBracket", shapes=[path("M -16 0 L 0 0 L 0 110 L -16 110", stroke=AMBER, width=4, cap="square")])
sym(SF, "selection_LeftArrow", shapes=[circle(0, 0, 40, fill="#00000001"), circle(0, 0, 34, fill=PANEL, stroke=AMBER, width=3),
                                       path("M 8 -16 L -10 0 L 8 16", stroke=AMBER, width=6, cap="round")])
sym(SF, "selection_RightArrow", shapes=[circle(0, 0, 40, fill="#00000001"), circle(0, 0, 34, fill=PANEL, stroke=AMBER, width=3),
                                        path("M -8 -16 L 10 0 L -8 16", stroke=AMBER, width=6, cap="round")])
# The tutorial button pulses a ring round its play mark.
tut_frames = []
for i in range(24):
    k = i / 23
    r = 22 + 14 * k
    tut_frames.append({"shapes": [circle(34, 30, r, stroke="#f5b83d" + "%02x" % int(200 * (1 - k)), width=3)]})
sym(SF, "selection_TutorialButton", frames=tut_frames,
    shapes=[rrect(0, 0, 210, 60, 30, fill=PANEL, stroke=AMBER, width=2), circle(34, 30, 20, fill=AMBER),
            path("M 28 20 L 44 30 L 28 40 Z", fill=PANEL)],
    children=[child(txt=text("TUTORIAL", 140, 30, size=20, color=WHITE, bold=True), x=62, y=16)])


def tab(name, label):
    sym(SF, name, frames=[
        {"label": "Active", "shapes": [rrect(0, 0, 110, 56, 12, fill=AMBER)],
         "children": [child(name="captionActive", txt=text(label, 110, 30, size=18, color=PANEL, bold=True, align="center"), y=8)]},
        {"label": "Deactive", "shapes": [rrect(0, 0, 110, 56, 12, fill="#2b3543", stroke=PANEL_EDGE, width=2)],
         "children": [child(name="captionDeactive", txt=text(label, 110, 30, size=18, color=MUTED, bold=True, align="center"), y=8)]}],
        stop=True)


tab("selection_TabFull", "FULL")
tab("selection_TabShort", "SHORT")
sym(SF, "selection_TabMask", shapes=[rect(0, 0, 120, 46, fill="#ffffff")])
sym(SF, "selection_Underline", shapes=[rrect(0, 0, 420, 5, 2.5, fill=AMBER)])

# The 22 simple weapon pictures, centred on their origin, about 560 x 250.
def gun(kind, length=1.0, mag=True, stock=True, scope=False, wood=False, drum=False, bipod=False):
    L = 520 * length
    x0 = -L / 2
    sh = []
    body = lin(0, -40, 0, 40, (0, "#8591a1"), (1, STEEL2))
    furn = lin(0, -40, 0, 60, (0, WOOD1 if wood else "#3b4350"), (1, WOOD0 if wood else "#232932"))
    if kind == "pistol":
        sh += [path(f"M {x0} -60 L {x0 + L} -60 L {x0 + L} -14 L {x0} -14 Z", fill=body),
               path(f"M {x0 + 10} -14 L {x0 + L - 40} -14 L {x0 + L - 40} 6 L {x0 + L * 0.45} 6 "
                    f"L {x0 + L * 0.4} 20 L {x0 + 40} 20 Z", fill=STEEL1),
               path(f"M {x0 + 30} 20 L {x0 + L * 0.36} 20 L {x0 + L * 0.4} 140 L {x0 + 50} 140 Z", fill=furn),
               path(f"M {x0 + L * 0.4} 6 C {x0 + L * 0.4} 50 {x0 + L * 0.62} 50 {x0 + L * 0.62} 6", stroke=STEEL1, width=8),
               rrect(x0 + L * 0.46, 0, 10, 32, 5, fill=ACCENT),
               *[rect(x0 + 12 + i * 10, -54, 4, 34, fill="#3a434f") for i in range(5)],
               rrect(x0 + L * 0.55, -52, L * 0.2, 22, 3, fill="#20262e")]
    elif kind == "revolver":
        sh += [rect(x0 + L * 0.42, -44, L * 0.58, 26, fill=body), rect(x0 + L * 0.42, -18, L * 0.3, 8, fill=STEEL1),
               rrect(x0 + L * 0.22, -62, L * 0.24, 70, 14, fill=lin(0, -62, 0, 8, (0, ACCENT), (1, "#2f7ea0"))),
               *[rect(x0 + L * 0.24, -50 + i * 18, L * 0.2, 4, fill="#1f5a73") for i in range(3)],
               path(f"M {x0 + L * 0.06} -40 L {x0 + L * 0.24} -40 L {x0 + L * 0.24} 10 L {x0 + L * 0.12} 14 Z", fill=STEEL1),
               path(f"M {x0 + L * 0.08} 10 L {x0 + L * 0.24} 10 L {x0 + L * 0.2} 140 L {x0} 140 Z", fill=furn),
               path(f"M {x0 + L * 0.24} 8 C {x0 + L * 0.24} 50 {x0 + L * 0.42} 50 {x0 + L * 0.42} 8", stroke=STEEL1, width=8),
               path(f"M {x0 + L * 0.06} -40 L {x0 - 10} -70 L {x0 + 4} -76 L {x0 + L * 0.12} -48 Z", fill=ACCENT)]
    elif kind == "derringer":
        sh += [rrect(x0 + L * 0.25, -56, L * 0.75, 56, 18, fill=body), rect(x0 + L * 0.25, -30, L * 0.75, 3, fill=STEEL2),
               path(f"M {x0 + L * 0.1} -40 L {x0 + L * 0.3} -40 L {x0 + L * 0.32} 10 L {x0 + L * 0.14} 12 Z", fill=STEEL1),
               path(f"M {x0 + L * 0.1} 8 L {x0 + L * 0.32} 8 L {x0 + L * 0.26} 140 L {x0 + 6} 140 Z", fill=furn),
               path(f"M {x0 + L * 0.1} -40 L {x0} -70 L {x0 + 14} -76 L {x0 + L * 0.18} -48 Z", fill=ACCENT),
               path(f"M {x0 + L * 0.32} 2 C {x0 + L * 0.36} 30 {x0 + L * 0.42} 30 {x0 + L * 0.44} 2", stroke=ACCENT, width=6)]
    elif kind in ("smg", "rifle", "lmg", "bolt", "shotgun"):
        top = -50
        sh.append(rect(x0 + L * 0.24, top, L * 0.56, 44, fill=body))  # receiver
        sh.append(rect(x0 + L * 0.8, top + 12, L * 0.2, 12, fill=STEEL2))  # barrel
        if kind in ("rifle", "lmg", "shotgun", "bolt"):
            sh.append(rrect(x0 + L * 0.5, top + 6, L * 0.3, 34, 8, fill=furn))  # handguard
        if stock:
            sh.append(path(f"M {x0 + L * 0.24} {top + 4} L {x0} {top + 14} L {x0} {top + 70} L {x0 + L * 0.06} {top + 70} "
                           f"L {x0 + L * 0.24} {top + 40} Z", fill=furn))
        sh.append(path(f"M {x0 + L * 0.3} {top + 44} L {x0 + L * 0.37} {top + 44} L {x0 + L * 0.33} {top + 130} "
                       f"L {x0 + L * 0.26} {top + 130} Z", fill=furn))  # grip
        sh.append(path(f"M {x0 + L * 0.37} {top + 44} C {x0 + L * 0.37} {top + 74} {x0 + L * 0.45} {top + 74} "
                       f"{x0 + L * 0.45} {top + 44}", stroke=STEEL1, width=6))
        sh.append(rrect(x0 + L * 0.4, top + 42, 8, 22, 4, fill=ACCENT))  # trigger
        if mag:
            if drum:
                sh.append(rrect(x0 + L * 0.44, top + 44, L * 0.14, 70, 14, fill="#3b4350"))
            else:
                sh.append(path(f"M {x0 + L * 0.46} {top + 44} L {x0 + L * 0.54} {top + 44} L {x0 + L * 0.58} {top + 120} "
                               f"L {x0 + L * 0.5} {top + 124} Z", fill="#3b4350"))
        sh.append(rrect(x0 + L * 0.5, top + 8, L * 0.12, 12, 6, fill=ACCENT))  # bolt / charging handle
        if kind == "shotgun":
            sh.append(rrect(x0 + L * 0.62, top + 40, L * 0.18, 20, 8, fill=ACCENT))  # pump
        if kind == "bolt":
            sh.append(circle(x0 + L * 0.42, top - 2, 10, fill=ACCENT))
        if scope:
            sh += [rrect(x0 + L * 0.32, top - 40, L * 0.3, 26, 13, fill="#2a313b"), rect(x0 + L * 0.42, top - 16, 10, 16, fill=STEEL2),
                   circle(x0 + L * 0.62, top - 27, 12, fill="#57c2e655")]
        if bipod:
            sh += [path(f"M {x0 + L * 0.86} {top + 24} L {x0 + L * 0.82} {top + 110}", stroke=STEEL1, width=6, cap="round"),
                   path(f"M {x0 + L * 0.86} {top + 24} L {x0 + L * 0.92} {top + 110}", stroke=STEEL1, width=6, cap="round")]
        sh.append(rect(x0 + L * 0.3, top + 2, L * 0.46, 3, fill="#ffffff30"))
    return sh


def special(kind):
    if kind == "crossbow":
        return [path("M -260 -10 L 150 -10 L 150 14 L -260 30 Z", fill=lin(0, -10, 0, 30, (0, WOOD1), (1, WOOD0))),
                path("M 130 -110 C 190 -60 190 60 130 110", stroke=STEEL1, width=14, cap="round"),
                path("M 130 -110 L -40 0 L 130 110", stroke="#e8e2d0", width=3),
                rect(-40, -14, 180, 6, fill=ACCENT), rrect(-150, 20, 40, 80, 8, fill=WOOD0),
                rrect(-40, -40, 120, 22, 11, fill="#2a313b")]
    if kind == "minigun":
        sh = [rrect(-90, -60, 150, 120, 20, fill=lin(0, -60, 0, 60, (0, "#8591a1"), (1, STEEL2)))]
        for i, y in enumerate((-34, -18, -2, 14, 30)):
            sh.append(rect(60, y, 210, 9, fill=STEEL1 if i % 2 else "#7c8796"))
        sh += [rect(140, -44, 14, 90, fill=STEEL2), rect(240, -44, 14, 90, fill=STEEL2),
               rrect(-200, -30, 110, 60, 14, fill=ACCENT), path("M -160 30 L -150 120", stroke=STEEL1, width=10),
               rrect(-60, 60, 80, 60, 8, fill="#3b4350")]
        return sh
    if kind == "rpg":
        return [rrect(-270, -18, 500, 36, 18, fill=lin(0, -18, 0, 18, (0, "#6e7a5a"), (1, "#3f4734"))),
                path("M 230 0 L 170 -40 L 110 -40 L 110 40 L 170 40 Z", fill=lin(0, -40, 0, 40, (0, "#8c9a62"), (1, "#515a36"))),
                path("M 110 -40 L 60 -16 L 60 16 L 110 40 Z", fill="#3a4030"),
                rrect(-60, 18, 24, 70, 6, fill=WOOD0), rrect(20, 18, 24, 70, 6, fill=WOOD0),
                rrect(-20, -48, 50, 30, 6, fill="#2a313b"), rrect(-40, 20, 10, 26, 5, fill=ACCENT),
                path("M -270 -26 L -300 -40 L -300 40 L -270 26 Z", fill="#3a4030")]
    if kind == "c4":
        return [rrect(-220, -90, 440, 180, 16, fill=lin(0, -90, 0, 90, (0, "#d8cfa8"), (1, "#a59b72"))),
                rect(-220, -20, 440, 12, fill="#3b4350"), rect(-220, 30, 440, 12, fill="#3b4350"),
                rrect(-70, -60, 140, 90, 10, fill="#20262e"), rect(-52, -44, 104, 34, fill="#0e3b1c"),
                path("M 70 -40 C 150 -120 210 -40 260 -110", stroke="#e04a3a", width=5),
                path("M 70 -20 C 160 -80 200 0 270 -60", stroke=ACCENT, width=5), circle(-30, 10, 8, fill="#e04a3a"),
                circle(30, 10, 8, fill=AMBER)]
    if kind == "grenade":
        return [circle(0, 30, 110, fill=rad(-30, 0, 140, (0, "#7f8f60"), (1, "#3d4630"))),
                *[rect(-110, -40 + i * 30, 220, 3, fill="#00000030") for i in range(6)],
                rrect(-34, -110, 68, 40, 8, fill=STEEL1),
                path("M 30 -100 C 110 -100 120 -20 104 60", stroke=STEEL1, width=16, cap="round"),
                circle(-52, -96, 22, stroke=ACCENT, width=6)]
    return []


pictures = {
    1: gun("derringer", 0.62), 2: gun("pistol", 0.78), 3: gun("pistol", 0.72), 4: gun("pistol", 0.82),
    5: gun("pistol", 0.8), 6: gun("pistol", 0.92), 7: gun("revolver", 0.9), 8: gun("smg", 0.72, stock=False),
    9: gun("smg", 0.82, stock=True), 10: gun("smg", 0.86), 11: gun("smg", 0.8, stock=False),
    14: gun("rifle", 0.95, scope=True), 16: gun("bolt", 1.06, mag=False, scope=True, wood=True),
    17: special("crossbow"), 18: gun("shotgun", 1.0, mag=False, wood=True), 19: special("minigun"),
    20: special("rpg"), 21: special("c4"), 22: special("grenade"),
}
variants = {12: (gun("rifle", 1.0), gun("rifle", 0.8)),
            13: (gun("rifle", 1.0, wood=True), gun("rifle", 0.8, wood=True)),
            15: (gun("lmg", 1.08, drum=True, bipod=True), gun("lmg", 0.86, drum=True))}


def pic_name(p):
    return f"selection_Weapon{p:02d}"


# Each picture: a glow that takes the tap, and the simple drawing as the child
# "simpleArt", which the carousel hides once the weapon's own drawing exists.
for p in range(1, 23):
    glow = [circle(0, 20, 230, fill=rad(0, 20, 230, (0, "#f5b83d1c"), (1, "#f5b83d00"))),
            rect(-280, -150, 560, 300, fill="#00000001")]
    if p in variants:
        full, short = variants[p]
        sym(SF, pic_name(p) + "_full", shapes=full)
        sym(SF, pic_name(p) + "_short", shapes=short)
        sym(SF, pic_name(p), frames=[
            {"label": "full", "children": [child(symbol=pic_name(p) + "_full", name="simpleArt")]},
            {"label": "short", "children": [child(symbol=pic_name(p) + "_short", name="simpleArt")]}],
            shapes=glow, stop=True)
    else:
        sym(SF, pic_name(p) + "_art", shapes=pictures[p])
        sym(SF, pic_name(p), shapes=glow, children=[child(symbol=pic_name(p) + "_art", name="simpleArt")])

sel_frames = []
for p in range(1, 23):
    f = {"children": [child(symbol=pic_name(p), name="weaponImg")]}
    if p == 1:
        f["label"] = "firstFrame"
    if p == 22:
        f["label"] = "lastFrame"
    sel_frames.append(f)
sym(SF, "selectionWeaponsAll_58", frames=sel_frames, stop=True)

desc = {
    1: ("DERRINGER", "Two barrels, break action. Tip the barrels, load two rounds, cock and fire."),
    2: ("1911 PISTOL", "Single action .45. Work the slide, mind the thumb safety, watch the slide lock open."),
    3: ("GLOCK 23", "Striker-fired .40. No hammer, no safety lever: seat a magazine and rack the slide."),
    4: ("M9 PISTOL", "Double action 9 mm with a slide-mounted decocker and a quick-draw game."),
    5: ("KIMBER 1911", "A custom 1911 with accessories: compensator, light and an engraved slide."),
    6: ("DESERT EAGLE", "Gas-operated .50 with a heavy slide and a shoot/don't-shoot game."),
    7: ("REVOLVER", "Six chambers. Swing out the cylinder, load with the speed loader, spin and fire."),
    8: ("MP9", "Compact 9 mm machine pistol with a folding stock and accessories."),
    9: ("P90", "Top-loaded 50-round magazine in a bullpup body."),
    10: ("MP5", "Roller-delayed 9 mm: cock the handle, slap it down, choose the fire mode."),
    11: ("SMG", "Open and simple submachine gun with full-auto fire."),
    12: ("M4 RIFLE", "Charging handle, bolt release and forward assist. Comes full length or short."),
    13: ("AK RIFLE", "Long-stroke piston and a stiff safety lever. Full length or short."),
    14: ("AUG", "Bullpup rifle with an optic and an under-barrel grenade launcher."),
    15: ("M249", "Belt-fed machine gun: open the cover, lay the belt, watch the barrel heat."),
    16: ("M700", "Bolt-action rifle with a scope and a steady-shot target game."),
    17: ("CROSSBOW", "Cock the string, lay a bolt, release the safety. Pop the balloons."),
    18: ("PUMP SHOTGUN", "Load the tube, work the pump, fire. Action release optional."),
    19: ("M134", "Six-barrel rotary gun. Can be fired from a second linked device."),
    20: ("RPG-7", "Load the rocket, cock the hammer, aim and fire."),
    21: ("C4 CHARGE", "Arm the detonator and set it off, also from a linked device."),
    22: ("HAND GRENADE", "Pull the pin, let the lever fly and count down the fuse."),
}
dframes = []
for p in range(1, 23):
    title, body = desc[p]
    f = {"children": [child(name=f"count{p:02d}", txt=text(f"{p:02d} / 22", 460, 18, size=13, color=MUTED, align="center"), x=-230, y=0),
                      child(name=f"title{p:02d}", txt=text(title, 460, 32, size=24, color=AMBER, bold=True, align="center"), x=-230, y=20),
                      child(name=f"body{p:02d}", txt=text(body, 460, 48, size=15, color=WHITE, align="center", multiline=True), x=-230, y=56)]}
    if p == 1:
        f["label"] = "firstFrame"
    if p == 22:
        f["label"] = "lastFrame"
    dframes.append(f)
sym(SF, "selection_Descriptions", frames=dframes, stop=True)


def hint(name, title, body, pointer):
    sym(SF, name, shapes=[rrect(-150, -60, 300, 120, 16, fill=WHITE), pointer],
        children=[child(txt=text(title, 270, 26, size=18, color=PANEL, bold=True), x=-135, y=-48),
                  child(txt=text(body, 270, 60, size=14, color="#3b4350", multiline=True), x=-135, y=-18),
                  child(txt=text("TAP TO DISMISS", 270, 16, size=11, color=AMBER_DARK, bold=True), x=-135, y=38)])


hint("popup_ChangeName", "NAME YOUR WEAPON", "Tap the name under the picture to give this Tarvel a name of your own.",
     poly([(-150, -10), (-176, 0), (-150, 10)], fill=WHITE))
hint("popup_WeaponVariants", "TWO LENGTHS", "Pick FULL or SHORT below: the M4, AK and M249 come in both.",
     poly([(-10, 60), (0, 84), (10, 60)], fill=WHITE))

sel_children = [
    child(symbol="app_Background", name="selectionBase"),
    child(symbol="app_Background", name="homeBkgdWeapSelect", alpha=0.55, brightness=-0.25),
    child(symbol="selection_Shadow", name="selecitonShadow01", x=20, y=74),
    child(symbol="selection_BackButton", name="selectionBack", x=20, y=20),
    child(symbol="selection_LeftBracket", name="selectionLeftBracket", x=262, y=470),
    child(symbol="selection_RightBracket", name="selectionRightBracket", x=762, y=470),
    child(symbol="selection_Descriptions", name="selectionDescriptionAll", x=512, y=474),
    child(symbol="selection_LeftArrow", name="selecitonLeftArrow", x=70, y=250),
    child(symbol="selection_RightArrow", name="selecitonRightArrow", x=954, y=250),
    child(symbol="selectionWeaponsAll_58", name="selectionWeaponImgAll", x=512, y=236),
    child(symbol="selection_TutorialButton", name="viewTutorial", x=794, y=14),
    child(symbol="selection_TabMask", name="sizeTabMaskFull", x=790, y=520),
    child(symbol="selection_TabMask", name="sizeTabMaskShort", x=900, y=520),
    child(symbol="selection_TabFull", name="selectionLengthFull", x=795, y=522, mask="sizeTabMaskFull"),
    child(symbol="selection_TabShort", name="selectionLengthShort", x=905, y=522, mask="sizeTabMaskShort"),
    child(symbol="app_BlackOut", name="weapSelectBlackOut", alpha=0, visible=False),
    child(txt=text("", 420, 44, size=30, bold=True, align="center", input=True, maxChars=24),
          name="gun_Title", x=302, y=386),
    child(symbol="selection_Underline", name="selectionYellowLine", x=302, y=436),
    child(symbol="selection_SaveName", name="selectionSave", x=522, y=150),
    child(symbol="selection_CancelName", name="selectionCancel", x=302, y=150),
]

# ------------------------------------------------------------------ tutorials
TF = "tutorial_screen.json"
button("tutorial_BackButton", "BACK", 150, 48, file=TF)
sym(TF, "tutorial_Shadow", shapes=[rrect(6, 0, 150, 6, 3, fill=lin(0, 0, 150, 0, (0, "#00000044"), (1, "#00000000")))])
# The shotgun's shake step: a hand holding the device round the step, whose screen the
# puppet and the row stand in (its frame and the hand lie over the stage's edges only),
# with the jerk that works the pump drawn beside it.
SKIN, SKIN_EDGE = "#d9a27a", "#8a5a3c"
sym(TF, "shotty_HandAndDevice_Tut",
    shapes=[rrect(-780, -365, 1560, 770, 70, stroke="#15181d", width=36),
            rrect(-800, -385, 1600, 810, 88, stroke="#3a4250", width=4),
            rrect(-700, -388, 120, 8, 4, fill="#3a4250"),
            path("M 250 520 C 260 450 330 420 420 420 L 700 420 C 760 420 790 470 780 520 Z", fill=SKIN, stroke=SKIN_EDGE, width=4),
            path("M 430 424 C 420 380 440 350 480 352 C 515 354 530 380 525 424 Z", fill=SKIN, stroke=SKIN_EDGE, width=4),
            path("M -790 -250 C -820 -200 -820 -140 -790 -90", stroke=AMBER, width=8, cap="round"),
            path("M -790 90 C -820 140 -820 200 -790 250", stroke=AMBER, width=8, cap="round")])
sym(TF, "tutorial_LeftBracket", shapes=[path("M 16 0 L 0 0 L 0 380 L 16 380", stroke=AMBER, width=4, cap="square")])
sym(TF, "tutorial_RightBracket", shapes=[path("M -16 0 L 0 0 L 0 380 L -16 380", stroke=AMBER, width=4, cap="square")])
sym(TF, "tutorial_LeftArrow", shapes=[circle(0, 0, 40, fill="#00000001"), circle(0, 0, 34, fill=PANEL, stroke=AMBER, width=3),
                                      path("M 8 -16 L -10 0 L 8 16", stroke=AMBER, width=6, cap="round")])
sym(TF, "tutorial_RightArrow", shapes=[circle(0, 0, 40, fill="#00000001"), circle(0, 0, 34, fill=PANEL, stroke=AMBER, width=3),
                                       path("M -8 -16 L 10 0 L -8 16", stroke=AMBER, width=6, cap="round")])
tut_children = [
    child(symbol="app_Background", name="homeBkgd", alpha=0.85),
    child(symbol="tutorial_Shadow", name="tutorialShadow01", x=20, y=74),
    child(symbol="tutorial_BackButton", name="tutorialBack", x=20, y=20),
    child(symbol="tutorial_LeftBracket", name="tutorialLeftBracket", x=120, y=60),
    child(symbol="tutorial_RightBracket", name="tutorialRightBracket", x=904, y=60),
    child(symbol="tutorial_LeftArrow", name="tutorialLeftArrow", x=70, y=250),
    child(symbol="tutorial_RightArrow", name="tutorialRightArrow", x=954, y=250),
    child(txt=text("TUTORIAL", 300, 30, size=22, color=MUTED, bold=True, align="right"), x=700, y=24),
]

# ------------------------------------------------------------------ the document
frames = [None] * 30
frames[0] = {}
frames[1] = {"stop": True, "children": [child(symbol="app_Background"), child(symbol="app_Splash")]}
frames[2] = {"label": "home", "stop": True, "children": home_children}
frames[3] = {"label": "weaponSelect", "stop": True, "children": sel_children}
frames[4] = {"label": "tutorials", "stop": True, "children": tut_children}
weapon_labels = ["weapon01", "weapon02", "weapon03", "weapon04", "weapon05", "weapon06", "weapon06s", "weapon07",
                 "weapon07s", "weapon08", "weapon08s", "weapon09", "weapon10", "weapon11", "weapon12", "weapon13",
                 "weapon14", "weapon15", "weapon16", "weapon17", "weapon18", "weapon19", "weapon20", "weapon21", "weapon22"]
for i, label in enumerate(weapon_labels):
    # Drawn as the document's own frame drawing, so it lies beneath the weapon clip.
    frames[5 + i] = {"label": label, "stop": True, "shapes": background_shapes()}
sym(F, "AppDocument", frames=frames)

root = os.path.join(os.path.dirname(__file__), "..", "assets", "symbols")
for file, symbols in S.items():
    with open(os.path.join(root, file), "w") as out:
        out.write(format_text(json.dumps({"symbols": symbols}), file))
print("wrote", ", ".join(S))
