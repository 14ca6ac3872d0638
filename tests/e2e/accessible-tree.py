#!/usr/bin/python3
"""What a screen reader hears of one program, through the AT-SPI registry (pyatspi).

accessible-tree.py enable
    Turns accessibility on for the session, as a screen reader does when it starts.
accessible-tree.py tree PID
    One line for each accessible object of the program's application, depth first:
    depth, role, name, description, actions with their key bindings ("ACTION=KEYS",
    "|"-joined), relations ("label for:NAME", "labelled by:NAME", ...) and the text it holds
    (a field's value; empty for objects without text), separated by tabs.
accessible-tree.py watch PID MS
    Prints "ready" once listening, then for MS milliseconds one line for each change of an
    object's description in that program: its name, a tab, the new description.
"""

import sys

import pyatspi
from gi.repository import Gio, GLib


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    sys.exit("no accessible application with process id %d" % pid)


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", " ")


def key_bindings(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return ""
    return "|".join("%s=%s" % (action.getName(i), clean(action.getKeyBinding(i))) for i in range(action.nActions))


def relations(node):
    found = []
    for relation in node.getRelationSet():
        kind = pyatspi.relationToString(relation.getRelationType()).lower().replace("_", " ")
        for i in range(relation.getNTargets()):
            found.append("%s:%s" % (kind, clean(relation.getTarget(i).name)))
    return ",".join(sorted(found))


def text(node):
    try:
        held = node.queryText()
    except NotImplementedError:
        return ""
    return clean(held.getText(0, -1))


def tree(pid):
    def walk(node, depth):
        print("\t".join([str(depth), node.getRoleName(), clean(node.name), clean(node.description),
                         key_bindings(node), relations(node), text(node)]))
        for child in node:
            if child is not None:
                walk(child, depth + 1)

    for child in application(pid):
        walk(child, 0)


def watch(pid, milliseconds):
    def changed(event):
        if event.host_application.get_process_id() == pid:
            print("%s\t%s" % (clean(event.source.name), clean(event.source.description)), flush=True)

    application(pid)
    pyatspi.Registry.registerEventListener(changed, "object:property-change:accessible-description")
    GLib.timeout_add(milliseconds, pyatspi.Registry.stop)
    print("ready", flush=True)
    pyatspi.Registry.start()


def enable():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)


if __name__ == "__main__":
    if sys.argv[1:] == ["enable"]:
        enable()
    elif len(sys.argv) == 3 and sys.argv[1] == "tree":
        tree(int(sys.argv[2]))
    elif len(sys.argv) == 4 and sys.argv[1] == "watch":
        watch(int(sys.argv[2]), int(sys.argv[3]))
    else:
        sys.exit(__doc__)
