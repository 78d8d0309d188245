#!/bin/sh
# Interns the window-manager atoms JUCE expects; a fresh Xvfb without a window manager lacks them.
for a in WM_PROTOCOLS WM_STATE WM_CHANGE_STATE WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING \
         _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
    xprop -root -f QM_ATOMS 32a -set QM_ATOMS "$a"
done
