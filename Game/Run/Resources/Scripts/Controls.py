# The game's controls, shared by the scripts (they import it from this folder, which is on the
# module path): the engine's key codes (the keyboard is input device 4) and the XInput button
# bits of the pads (devices 0 to 3).
import Glimmerfen

KEYBOARD = 4
KEY_SPACE, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT = 32, 128, 129, 130, 131
KEY_ENTER, KEY_ESCAPE = 154, 155
KEY_A, KEY_D, KEY_S, KEY_W = 65, 68, 83, 87

PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT = 0x0001, 0x0002, 0x0004, 0x0008
PAD_START, PAD_A, PAD_B = 0x0010, 0x1000, 0x2000
PAD_STICK_LEFT = 0x40000
KEY_PRESSED, PAD_PRESSED = 1, 0


def pressed(event):
    """The button an input event presses, as (device, button), or None for releases and sticks."""
    device = event.deviceNum
    if device == KEYBOARD:
        return (device, event.button) if event.buttonState == KEY_PRESSED else None
    if device < 4 and event.buttonState == PAD_PRESSED and event.button < PAD_STICK_LEFT:
        return (device, event.button)
    return None


def is_one_of(press, keys, pad_buttons):
    if press is None:
        return False
    device, button = press
    return button in keys if device == KEYBOARD else button in pad_buttons


def finite_number(value, default, smallest=None, largest=None):
    """A designer's number from a document, or the default when it is not finite or out of range."""
    try:
        number = float(value)
    except (TypeError, ValueError):
        return default
    if number != number or number in (float("inf"), float("-inf")):
        return default
    if (smallest is not None and number < smallest) or (largest is not None and number > largest):
        return default
    return number


def play(sound_event):
    """Posts a sound event of the banks on no object (heard everywhere)."""
    Glimmerfen.Core().AudioSuperSystem.PlaySoundDirect(sound_event)
