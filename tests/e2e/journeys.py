"""The user journeys of the real-window suite (language: journey.py)."""

from journey import Journey, Session

MAP_WINDOW = (10, 100, 780, 540)
CENTRE = (280, 220, 520, 380)       # inside every box centred on the screen
WHOLE = (0, 0, 799, 599)


def first_start(p):
    """An empty folder: the not-found box (its path line names this folder),
    the credits box, then the blank map."""
    return f"""
        wait 1500
        shot {p}notfound
        key Enter
        shot {p}credits
        key Enter
        shot {p}map
    """


def restart(p):
    """A folder with the map's files: straight to the credits box."""
    return f"""
        wait 1500
        shot {p}credits
        key Enter
        shot {p}map
    """


def quit_saved(p):
    return f"""
        key Esc
        shot {p}quitbox
        key Tab
        key Enter
    """


def quit_unsaved(p):
    """Quit, then answer NO SAVE to the unsaved-changes question."""
    return quit_saved(p) + f"""
        shot {p}unsaved
        key Tab
        key Enter
    """


def menu(title_x, item):
    """Opens a menu by its title and chooses an item (rows are 16 pixels)."""
    return f"""
        click {title_x} 8
        shot menu{title_x}_{item}
        click {title_x} {16 * item + 4}
    """


JOURNEYS = [
    Journey("first_start", [Session(
        first_start("") + """
        idle-cpu
        key Esc
        shot quitbox_first
        key Esc
        shot map_again
        """ + quit_unsaved("") + "")],
        expect_files=["maptiles.bmp"], absent_files=["maptiles.bin"],
        checks=[("same", "map", "map_again", WHOLE),
                ("differ", "map", "quitbox", CENTRE),
                ("differ", "quitbox", "unsaved", CENTRE)]),

    Journey("paint_roads_save", [
        Session(first_start("") + """
            # the selector on a right click in Add Tile mode: pick tile 2
            click 300 300 right
            shot selector
            click 430 300
            shot picked
            # paint a trail
            move 200 250
            press
            move 250 260
            move 300 270
            move 350 280
            release
            shot painted
            # Add Road1: the top and upper-right sides of cell (1, 1)
            key Space
            shot road_mode
            click 80 152
            click 108 160
            shot roads
            # Add River1: the top side of cell (1, 2), then its upper right
            key Space
            key Space
            shot river_mode
            click 80 202
            click 108 210
            shot rivers
            key F7
            shot saved_notice
            key Space
            shot saved
            """ + quit_saved("")),
        Session(restart("re_") + quit_saved("re_")),
    ], expect_files=["maptiles.bin", "maptiles.bmp", "maptiles.pal"],
        checks=[("same", "credits", "re_credits", CENTRE),
                ("differ", "map", "re_map", MAP_WINDOW),
                ("differ", "map", "painted", MAP_WINDOW),
                ("differ", "painted", "roads", MAP_WINDOW),
                ("differ", "roads", "rivers", MAP_WINDOW)]),

    Journey("save_as_default", [
        Session(first_start("") + menu(20, 4) + """
            shot name_dialog
            key Esc
            type world
            shot name_typed
            key Enter
            shot saved_notice
            key Space
            shot make_default
            key Enter
            shot after_save_as
            """ + quit_saved("")),
        Session(restart("re_") + menu(240, 1) + """
            shot map_info
            key Enter
            shot re_map_closed
            """ + quit_saved("re_")),
    ], expect_files=["default.map", "world.bin", "world.bmp", "world.pal"],
        contents={"default.map": b"world\r\n"},
        checks=[("same", "credits", "re_credits", CENTRE),
                ("differ", "name_dialog", "name_typed", CENTRE)]),

    Journey("bmp_series", [Session(first_start("") + """
        key F8
        shot warning
        key Enter
        shot slice1
        key Space
        shot slice2
        key Space
        shot slice3
        key Space
        shot slice4
        key Space
        shot exported
        key Enter
        shot back
        """ + quit_unsaved(""))],
        expect_files=["Screen01.bmp", "Screen02.bmp", "Screen03.bmp", "Screen04.bmp"],
        absent_files=["Screen05.bmp"],
        checks=[("differ", "slice1", "slice2", WHOLE),
                ("differ", "slice1", "slice3", WHOLE)]),

    Journey("f9_export", [Session(first_start("") + """
        key F9
        shot notice
        key Space
        shot back
        """ + quit_unsaved(""))],
        expect_files=["maptiles.png", "maptiles.tmx", "maptiles-tiles.png"],
        checks=[("differ", "map", "notice", CENTRE),
                ("same", "map", "back", WHOLE)]),

    # The window's own key translation: the replay runner hands the program
    # key codes directly, so only here do real keys meet it.
    Journey("keyboard_scrolling", [Session(first_start("") + """
        key Right
        shot right
        key Down
        shot down
        key PgDn
        shot pgdn
        key Tab
        shot tab
        key ShiftTab
        shot shift_tab
        key Left
        key Up
        key PgUp
        shot back_home
        key End
        shot end
        key Home
        shot home
        key F5
        shot clear_box
        key Tab
        key Enter
        shot not_cleared
        """ + quit_unsaved(""))],
        checks=[("differ", "map", "right", MAP_WINDOW),
                ("differ", "right", "down", MAP_WINDOW),
                ("differ", "down", "pgdn", MAP_WINDOW),
                ("differ", "pgdn", "tab", MAP_WINDOW),
                ("differ", "tab", "shift_tab", MAP_WINDOW),
                ("same", "map", "back_home", MAP_WINDOW),
                ("differ", "map", "end", MAP_WINDOW),
                ("same", "map", "home", MAP_WINDOW),
                ("same", "map", "not_cleared", MAP_WINDOW)]),

    Journey("resize_and_cell_size", [Session(first_start("") + menu(240, 2) + """
        shot resize_dialog
        key Esc
        type 40
        key Enter
        key Esc
        type 30
        key Enter
        shot resize_confirm
        key Enter
        shot resized
        key End
        shot resized_end
        key Home
        """ + menu(400, 4) + """
        shot cell_dialog
        key Esc
        type 40
        key Enter
        key Esc
        type 40
        key Enter
        shot cells_40
        key End
        shot cells_40_end
        """ + quit_unsaved(""))],
        checks=[("differ", "map", "cells_40", MAP_WINDOW),
                ("differ", "cells_40", "cells_40_end", MAP_WINDOW)]),

    Journey("tile_and_colour_editors", [Session(first_start("") + """
        click 300 300 right
        shot selector
        click 430 300 right
        shot tile_editor
        # white from the colour grid, two pen dots, then green picked back
        # from the canvas with Ctrl and the right button
        click 62 520
        click 300 50
        click 340 90
        shot tile_drawn
        ctrl down
        click 400 200 right
        ctrl up
        shot colour_picked
        click 40 8
        shot tile_done
        # paint with the edited tile
        click 400 400
        shot tile_painted
        """ + menu(240, 5) + """
        shot colour_editor
        click 345 275
        click 425 360
        shot colour_changed
        click 400 385
        shot palette_notice
        key Space
        shot colours_saved
        """ + quit_unsaved(""))],
        expect_files=["maptiles.pal"], absent_files=["tempPAL.txt"],
        checks=[("differ", "selector", "tile_editor", WHOLE),
                ("differ", "tile_editor", "tile_drawn", (293, 40, 743, 490)),
                ("same", "tile_drawn", "colour_picked", (293, 40, 743, 490)),
                ("differ", "tile_drawn", "colour_picked", (10, 360, 146, 496)),
                ("differ", "tile_done", "tile_painted", MAP_WINDOW),
                ("differ", "colour_editor", "colour_changed", WHOLE)]),

    # Undo and redo from the keyboard, the wheel, and the title that tells
    # whether anything is unsaved.
    Journey("undo_redo_wheel_title", [Session(first_start("") + """
        title Orbelin Atlas - maptiles *
        key F7
        key Space
        shot saved
        title Orbelin Atlas - maptiles
        click 300 300 right
        click 430 300
        move 200 250
        press
        move 250 260
        move 300 270
        move 350 280
        release
        shot painted
        title Orbelin Atlas - maptiles *
        key 26
        shot undone
        title Orbelin Atlas - maptiles
        key 25
        shot redone
        title Orbelin Atlas - maptiles *
        key 26
        shift down
        key 26
        shift up
        shot redone_shift
        wheel 3
        shot wheel_down
        wheel -3
        shot wheel_back
        shift down
        wheel 2
        shift up
        shot wheel_sideways
        key Home
        key 26
        shot undone_again
        title Orbelin Atlas - maptiles
        """ + quit_saved(""))],
        checks=[("differ", "saved", "painted", MAP_WINDOW),
                ("same", "saved", "undone", MAP_WINDOW),
                ("same", "painted", "redone", MAP_WINDOW),
                ("same", "painted", "redone_shift", MAP_WINDOW),
                ("differ", "painted", "wheel_down", MAP_WINDOW),
                ("same", "painted", "wheel_back", MAP_WINDOW),
                ("differ", "painted", "wheel_sideways", MAP_WINDOW),
                ("same", "saved", "undone_again", MAP_WINDOW)]),

    # The tools of Add Tile mode from the real keyboard and mouse: the Ctrl
    # letters, Shift and Ctrl with the buttons, F2.
    Journey("edit_tools", [Session(first_start("") + """
        click 300 300 right
        click 430 300
        key 02
        shot brush7
        click 400 300
        shot brushed
        ctrl down
        move 380 280
        press
        move 400 300
        move 440 330
        release
        ctrl up
        shot selected
        key 03
        move 600 450
        key 22
        shot pasted
        key 24
        shot cut
        ctrl down
        click 200 400 right
        ctrl up
        shot picked
        shift down
        click 600 450
        shift up
        shot filled
        click 700 150
        shot dropped
        key F2
        shot overview
        click 700 400
        shot moved
        key 26
        shot undone
        """ + quit_unsaved(""))],
        checks=[("differ", "map", "brushed", MAP_WINDOW),
                ("differ", "brushed", "pasted", MAP_WINDOW),
                ("differ", "pasted", "cut", MAP_WINDOW),
                ("differ", "picked", "filled", MAP_WINDOW),
                ("differ", "dropped", "overview", MAP_WINDOW),
                ("differ", "dropped", "moved", MAP_WINDOW)]),

    Journey("close_window", [Session(first_start("") + """
        click 300 300 right
        click 430 300
        click 400 400
        shot painted
        close
        shot quitbox
        key Esc
        shot still_open
        close
        shot quitbox_again
        key Tab
        key Enter
        shot unsaved
        key Enter
        shot saved_notice
        key Space
        """)],
        expect_files=["maptiles.bin", "maptiles.bmp", "maptiles.pal"],
        checks=[("same", "painted", "still_open", WHOLE),
                ("differ", "painted", "quitbox", CENTRE)]),
]

BY_NAME = {j.name: j for j in JOURNEYS}
