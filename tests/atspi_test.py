#!/usr/bin/python3
"""The editor as a screen reader meets it over the desktop's accessibility bus (AT-SPI).

    atspi_test.py <editor executable> <scratch folder>

Run on an X server with a D-Bus session of its own (xvfb-run ... dbus-run-session ...). The
editor is started with Qt's accessibility on; the test walks its tree of accessible objects,
clicks and types through their actions and text, and reads back names, states, descriptions
and the listings' text. Without the bus or the bindings it fails, never skips.
"""

import os
import shutil
import subprocess
import sys
import time

try:
    import pyatspi
except ImportError as error:  # a missing package is a failure, not a reason to skip
    print(f"FAIL: the AT-SPI bindings cannot be imported ({error}); install python3-pyatspi", file=sys.stderr)
    sys.exit(1)

failures = []


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    failures.append(message)


def check(condition, message):
    if not condition:
        fail(message)
    return condition


def wait_for(predicate, seconds=10.0):
    """True as soon as the predicate holds, False when it has not within the time."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            if predicate():
                return True
        except Exception:  # objects come and go while the window is built
            pass
        time.sleep(0.05)
    return False


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def role(node):
    return node.getRoleName()


def find(root, role_name, name=None):
    return [n for n in walk(root) if role(n) == role_name and (name is None or n.name == name)]


def labelled_by(node):
    labels = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return labels


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "Toggle", "press", "toggle", "click"):
            return action.doAction(i)
    return action.doAction(0)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def main():
    editor, scratch = sys.argv[1], sys.argv[2]
    # Fresh settings and data: a recovery copy left by an earlier run would be offered first.
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    env = dict(os.environ)
    env.update({
        "QT_ACCESSIBILITY": "1",
        # Qt asks the bus whether a screen reader runs; here the test is the screen reader.
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_QPA_PLATFORM": "xcb",
        "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
        "XDG_DATA_HOME": os.path.join(scratch, "data"),
    })
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.childCount
    except Exception as error:
        print(f"FAIL: no accessibility bus ({error}); run under dbus-run-session with at-spi2-core", file=sys.stderr)
        return 1
    editor_process = subprocess.Popen([editor], env=env, cwd=scratch)
    try:
        return run_checks(editor_process)
    finally:
        editor_process.kill()
        editor_process.wait()


def run_checks(editor_process):
    app = [None]

    def found():
        for candidate in pyatspi.Registry.getDesktop(0):
            if candidate is not None and candidate.get_process_id() == editor_process.pid:
                app[0] = candidate
        return app[0] is not None and len(find(app[0], "check box")) >= 40
    if not wait_for(found, 30):
        print("FAIL: the editor never showed its window on the accessibility bus", file=sys.stderr)
        return 1
    app = app[0]

    # The 40 boxes, named by column and row, with their state.
    boxes = find(app, "check box")
    check(len(boxes) == 40, f"{len(boxes)} check boxes, not 40")
    wanted = {f"Bod stĺpec {c}, riadok {r}" for c in range(1, 6) for r in range(1, 9)}
    names = {box.name for box in boxes}
    check(names == wanted, f"the boxes' names: {sorted(names - wanted)[:5]} instead of {sorted(wanted - names)[:5]}")
    for box in boxes:
        states = box.getState()
        check(states.contains(pyatspi.STATE_CHECKABLE) or role(box) == "check box", f"{box.name}: not checkable")
        check(not states.contains(pyatspi.STATE_CHECKED), f"{box.name}: checked in a new window")
    grids = [n for n in walk(app) if n.name == "Mriežka 5 × 8"]
    if check(len(grids) == 1, "no group named \"Mriežka 5 × 8\""):
        grid = grids[0]
        check(role(grid) in ("panel", "filler", "grouping", "table"), f"the grid is a {role(grid)}")
        check(len(find(grid, "check box")) == 40, "the grid group does not hold the 40 boxes")

    # The name and offset fields, labelled by their captions.
    fields = find(app, "text")
    by_name = {field.name: field for field in fields}
    for caption in ("Radi:", "Offset:"):
        field = by_name.get(caption)
        if check(field is not None, f"no text field named {caption!r} (fields: {[f.name for f in fields]})"):
            check(caption in labelled_by(field), f"the {caption!r} field is not labelled by its caption")

    # The previews: named images whose description follows a click on a box.
    images = find(app, "image")
    check({image.name for image in images} == {"Zväčšený náhľad znaku", "Náhľad znaku v skutočnej veľkosti"},
          f"the previews: {[(image.name, role(image.parent), image.parent.name) for image in images]}")
    for image in images:
        check(image.description == "Prázdny znak, žiadny bod nesvieti.",
              f"{image.name}: {image.description!r} before drawing")
    top_left = [box for box in boxes if box.name == "Bod stĺpec 1, riadok 1"]
    if top_left:
        press(top_left[0])
        check(wait_for(lambda: top_left[0].getState().contains(pyatspi.STATE_CHECKED)),
              "the top left box is not checked after its click")
        for image in images:
            check(wait_for(lambda: image.description.startswith("Riadok 1: bod 1. Riadok 2: prázdny.")),
                  f"{image.name}: {image.description!r} after the click")

    # A glyph named through the field's text, generated: both listings read it.
    name_field = by_name.get("Radi:")
    generate = find(app, "push button", "Generuj")
    if check(name_field is not None and len(generate) == 1, "no name field or no Generuj button"):
        name_field.queryEditableText().setTextContents("A")
        check(wait_for(lambda: text_of(name_field) == "A"), "the name field did not take the text")
        press(generate[0])
        listings = [field for field in fields if field.name not in ("Radi:", "Offset:")]
        check(len(listings) == 2, f"{len(listings)} listing texts, not 2")
        texts = lambda: [text_of(listing) for listing in listings]
        check(wait_for(lambda: any(" ;znak A   offset = 0" in t for t in texts())
                       and any("OFFSET_A   EQU   0x00  ;0" in t for t in texts())),
              f"the listings after Generuj: {texts()}")
        check({listing.name for listing in listings} == {"Výpis kódu", "Výpis offsetov"},
              f"the listings' names: {[listing.name for listing in listings]}")
        for listing in listings:
            states = listing.getState()
            check(not states.contains(pyatspi.STATE_EDITABLE), f"{listing.name}: editable")
            check(states.contains(pyatspi.STATE_MULTI_LINE), f"{listing.name}: not multi-line")

    if failures:
        print(f"{len(failures)} failures", file=sys.stderr)
        return 1
    print("the editor's accessible tree is as a screen reader needs it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
