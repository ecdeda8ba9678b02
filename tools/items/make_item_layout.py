#!/usr/bin/python3
"""Writes content/scenes/main/45-items.json, the item panel, from content/items.json.

Each item gets a cell in the scrolling list (a padlock until found, with the entry on top of it)
and a detail card with its upgrade texts and button. The object names the language texts look
for (the item's label, and label + "1" on the detail) come from the item table, so the two files
never disagree. Run with --check to fail when the checked-in layout is out of date.
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
ITEMS = ROOT / "content" / "items.json"
CRATES = ROOT / "content" / "crates.json"
OUT = ROOT / "content" / "scenes" / "main" / "45-items.json"

COLUMNS = 2
CELL_W, CELL_H, GAP = 240, 150, 8  # two columns inside a 500-wide menu
TEXT_W = 120  # the name, count and copies bar right of the icon
INK, SOFT_INK = "#1b1b1b", "#555555"


def cell(item, index, rarity_colour):
    n, label = item["number"], item["label"]
    column, row = index % COLUMNS, index // COLUMNS
    x = (column - (COLUMNS - 1) / 2) * (CELL_W + GAP)
    y = -GAP - row * (CELL_H + GAP)
    top_right = {"anchor": [1, 1], "pivot": [1, 1]}
    entry = {
        "name": f"Item{n}", "active": False, "rect": {"stretch": True},
        "image": {"sprite": "ui/panel", "sliced": True, "tint": "#ffffff"},
        "button": {"interactable": False},
        "children": [
            {"name": "Rarity", "rect": {"anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1],
                                        "pos": [0, -6], "size": [-24, 6]},
             "image": {"sprite": "ui/pill", "sliced": True, "tint": rarity_colour}},
            {"name": "Icon", "rect": {"anchor": [0, 0.5], "pivot": [0, 0.5], "pos": [8, -2], "size": [100, 100]},
             "image": {"sprite": item["sprite"], "preserve_aspect": True}},
            {"name": label, "rect": {**top_right, "pos": [-10, -14], "size": [TEXT_W, 44]},
             "text": {"text": item["english"], "size": 16, "bold": True, "colour": INK, "align": "left", "valign": "top"}},
            {"name": "Count", "rect": {**top_right, "pos": [-10, -60], "size": [TEXT_W, 22]},
             "text": {"text": f"0/{item['panel']['maxilosc']}", "size": 16, "colour": SOFT_INK, "align": "left"}},
            bar("CopiesBar", [-10, -88], TEXT_W, rarity_colour),
            {"name": "CoinIcon", "rect": {**top_right, "pos": [-114, -109], "size": [20, 20]},
             "image": {"sprite": "ui/coin", "preserve_aspect": True}},
            bar("PriceBar", [-10, -113], 100, "#fbc02d"),
        ],
    }
    return {
        "name": f"Cell{n}",
        "rect": {"anchor": [0.5, 1], "pivot": [0.5, 1], "pos": [x, y], "size": [CELL_W, CELL_H]},
        "image": {"sprite": "ui/panel", "sliced": True, "tint": "#e6e6e6"},
        "children": [
            {"name": "Locked", "rect": {"size": [56, 56]},
             "image": {"sprite": "ui/padlock", "preserve_aspect": True, "tint": "#ffffffaa"}},
            entry,
        ],
    }


def bar(name, pos, width, fill_colour):
    return {"name": name, "rect": {"anchor": [1, 1], "pivot": [1, 1], "pos": pos, "size": [width, 12]},
            "image": {"sprite": "ui/bar_track", "sliced": True, "tint": "#e0e0e0"},
            "slider": {"min": 0, "max": 100, "value": 0, "fill": "Fill",
                       "track_colour": "#e0e0e0", "fill_colour": fill_colour},
            "children": [{"name": "Fill", "rect": {"stretch": True},
                          "image": {"sprite": "ui/bar_fill", "sliced": True, "tint": fill_colour}}]}


def detail(item, rarity_colour):
    n, label = item["number"], item["label"]
    line = lambda name, y, text, colour=INK, bold=False: {
        "name": name, "rect": {"pos": [0, y], "size": [400, 34]},
        "text": {"text": text, "size": 22, "bold": bold, "colour": colour}}
    return {
        "name": f"Item{n}", "active": False, "rect": {"stretch": True},
        "children": [
            {"name": "Shade", "rect": {"stretch": True}, "button": {},
             "image": {"sprite": "ui/panel", "sliced": True, "tint": "#00000088"}},
            {"name": "Card", "rect": {"pos": [0, 10], "size": [440, 560]},
             "image": {"sprite": "ui/panel", "sliced": True, "tint": "#ffffff"},
             "children": [
                 {"name": "Rarity", "rect": {"anchor_min": [0, 1], "anchor_max": [1, 1], "pivot": [0.5, 1],
                                             "pos": [0, -10], "size": [-40, 8]},
                  "image": {"sprite": "ui/pill", "sliced": True, "tint": rarity_colour}},
                 {"name": "Close", "rect": {"anchor": [1, 1], "pivot": [1, 1], "pos": [-14, -26], "size": [48, 48]},
                  "image": {"sprite": "ui/back", "preserve_aspect": True}, "button": {}},
                 {"name": "Glow", "rect": {"pos": [0, 130], "size": [270, 270]},
                  "image": {"sprite": "ui/highlight", "tint": rarity_colour + "99"}},
                 {"name": "Icon", "rect": {"pos": [0, 130], "size": [190, 190]},
                  "image": {"sprite": item["sprite"], "preserve_aspect": True}},
                 {"name": label + "1", "rect": {"pos": [0, 0], "size": [400, 44]},
                  "text": {"text": item["english"], "size": 28, "bold": True, "colour": INK}},
                 line("Level", -44, "Level: 0", SOFT_INK),
                 line("Bonus", -80, "Make more!", "#2e7d32", True),
                 line("Cost", -116, f"Cost: {item['upgrade']['cost']}$"),
                 line("Copies", -152, f"Copies: 0/{item['panel']['maxilosc']}", SOFT_INK),
                 {"name": "Upgrade", "rect": {"pos": [0, -212], "size": [300, 76]},
                  "image": {"sprite": "ui/button", "sliced": True, "tint": "#e53935"},
                  "button": {"interactable": False},
                  "children": [{"name": "Label", "rect": {"stretch": True},
                                "text": {"text": "UNLOCK!", "size": 26, "bold": True, "colour": "#ffffff"}}]},
             ]},
        ],
    }


def render(node, indent=0):
    """JSON with one object a line and children indented below it, like the hand-written layouts."""
    pad = " " * indent
    if isinstance(node, dict) and "children" in node:
        head = {k: v for k, v in node.items() if k != "children"}
        inner = json.dumps(head, ensure_ascii=False)[:-1]
        kids = ",\n".join(render(c, indent + 2) for c in node["children"])
        return f'{pad}{inner}, "children": [\n{kids}\n{pad}]}}'
    return pad + json.dumps(node, ensure_ascii=False)


def layout():
    items = json.loads(ITEMS.read_text(encoding="utf-8"))["items"]
    colours = json.loads(CRATES.read_text(encoding="utf-8"))["rarity_colours"]
    order = [1, 2, 3, 4, 5, 6, 7, 8, 11, 22, 33, 44, 55, 66, 77, 88,
             111, 222, 333, 444, 555, 666, 777, 888, 1111, 2222]
    by_number = {i["number"]: i for i in items}
    ordered = [by_number[n] for n in order]
    rows = (len(ordered) + COLUMNS - 1) // COLUMNS
    listing = {"name": "List", "rect": {"stretch": True}, "scroll": {},
               "children": [cell(item, i, colours[item["rarity"]]) for i, item in enumerate(ordered)]}
    details = {"name": "Details", "rect": {"stretch": True},
               "children": [detail(item, colours[item["rarity"]]) for item in ordered]}
    body = ",\n".join(render(o, 4) for o in (listing, details))
    comment = ("Made by tools/items/make_item_layout.py from content/items.json: edit those, not this. "
               f"The item panel: a scrolling list of {len(ordered)} cells ({rows} rows), each a padlock "
               "until its item is found, and one detail card per item with its upgrade.")
    return ('{\n  "comment": ' + json.dumps(comment) + ',\n  "parent": "Menus/LevelMenu/Items",\n'
            '  "objects": [\n' + body + "\n  ]\n}\n")


def main():
    text = layout()
    if "--check" in sys.argv[1:]:
        if not OUT.exists() or OUT.read_text(encoding="utf-8") != text:
            print(f"{OUT.relative_to(ROOT)} is out of date: run {pathlib.Path(__file__).relative_to(ROOT)}")
            return 1
        return 0
    OUT.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
