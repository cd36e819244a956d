"""The screen-reader checks of the running program, one module a subject;
atspi_probe.py beside this folder runs them, with the helpers of atspi/.
"""
