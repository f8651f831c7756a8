# Joins the soak's copy of the arena: every 1000 arena updates it prints the count with the
# process's resident memory, so that memory can be read at given frames.
import Glimmerfen


def resident_kb():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class SoakProbe:
    def Initialize(self):
        self.updates = 0
        Glimmerfen.Connect(self.Space, "OnUpdate", self.OnUpdate)

    def OnUpdate(self, update):
        self.updates += 1
        if self.updates % 1000 == 0:
            print("Soak: update %d rss %d kB" % (self.updates, resident_kb()), flush=True)


Glimmerfen.RegisterComponent("SoakProbe", SoakProbe)
