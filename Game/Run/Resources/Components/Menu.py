# A menu: chains the buttons it lists ("Name:Event" pairs, in order, the last wrapping to the
# first), moves the selection with Up/Down, W/S or the d-pad, and has the selected button send
# its game-flow event on Enter, Space or the pad's A. Escape or the pad's B sends backAction.
import Glimmerfen

import Controls


class Menu:
    title = "Menu"
    buttons = ""
    backAction = ""

    def Initialize(self):
        self.actions = {}
        self.names = []
        for entry in str(self.buttons).split():
            name, _, action = entry.partition(":")
            self.names.append(name)
            self.actions[name] = action
        self.current = None
        Glimmerfen.Connect(self.Space, "HardwareInputEvent", self.OnInput)
        Glimmerfen.Connect(self.Space, "LevelStarted", self.OnLevelStarted)

    def OnLevelStarted(self, event):
        # Every button exists once the level has started, so the chain can name them.
        factory = Glimmerfen.Core().Factory
        count = len(self.names)
        for i, name in enumerate(self.names):
            button = factory.GetHandleByName(name)
            if not button:
                Glimmerfen.Core().PyErrorIf(True, "Menu %s: there is no button %s." % (self.title, name))
                continue
            button.ButtonComponent.SetNext(self.names[(i + 1) % count])
            button.ButtonComponent.SetPrev(self.names[(i - 1) % count])
        if count:
            self.Select(factory.GetHandleByName(self.names[0]))
        print("Menu %s: %s" % (self.title, ", ".join(self.names)))

    def Select(self, button):
        if not button:
            return
        if self.current:
            self.current.ButtonComponent.SetSelected(False)
        self.current = button
        button.ButtonComponent.SetSelected(True)
        print("Menu %s: %s selected" % (self.title, button.m_name))

    def OnInput(self, event):
        press = Controls.pressed(event)
        if press is None or not self.current:
            return
        buttons = self.current.ButtonComponent
        if Controls.is_one_of(press, (Controls.KEY_UP, Controls.KEY_W), (Controls.PAD_UP,)):
            Controls.play("MenuMove")
            self.Select(buttons.GetPrev())
        elif Controls.is_one_of(press, (Controls.KEY_DOWN, Controls.KEY_S), (Controls.PAD_DOWN,)):
            Controls.play("MenuMove")
            self.Select(buttons.GetNext())
        elif Controls.is_one_of(press, (Controls.KEY_ENTER, Controls.KEY_SPACE), (Controls.PAD_A,)):
            action = self.actions.get(str(self.current.m_name), "")
            print("Menu %s: %s sends %s" % (self.title, self.current.m_name, action))
            Controls.play("MenuSelect")
            buttons.DispatchMenuEvent(action)
        elif self.backAction and Controls.is_one_of(press, (Controls.KEY_ESCAPE,), (Controls.PAD_B,)):
            print("Menu %s: back sends %s" % (self.title, self.backAction))
            buttons.DispatchMenuEvent(str(self.backAction))


Glimmerfen.RegisterComponent("Menu", Menu)
