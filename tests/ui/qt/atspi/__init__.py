"""What a screen reader's probe needs to read the running program over
AT-SPI and to work it as a person does: the accessible tree (tree), the
bus and its events (bus), the keys, the mouse and the X windows (desktop),
the keyboard focus as it is heard (focus), the lists' menu (menus), the
traffic graph window it opens (graph) and the loopback's traffic that moves
the figures (traffic).
"""
import warnings

import gi

gi.require_version("Atspi", "2.0")

# PyGObject marks the Action methods that Accessible carries as deprecated;
# they are the ones libatspi 2.46 has.
warnings.simplefilter("ignore", DeprecationWarning)
