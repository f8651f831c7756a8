// The back-end without devices: pads are what a test sets.
#include "Platform/Pad/PadHeadless.h"

#include "Platform/Pad/PadBackend.h"

namespace Platform
{
  namespace XInput
  {
    namespace
    {
      struct HeadlessPad
      {
        bool connected = false;
        XINPUT_GAMEPAD pad{};
        XINPUT_VIBRATION vibration{};
      };

      // The pads of the back-end in use; a fresh back-end starts with all of them out.
      HeadlessPad* g_pads = nullptr;

      class HeadlessPadBackend final : public PadBackend
      {
      public:
        // The newest back-end takes over g_pads, so the Headless functions reach its pads and no
        // longer those of the one before.
        HeadlessPadBackend() { g_pads = m_pads; }
        ~HeadlessPadBackend() override
        {
          // In a switch between headless back-ends the new one has already pointed g_pads at its
          // own pads, and clearing it here would cut the tests off.
          if (g_pads == m_pads)
            g_pads = nullptr;
        }
        bool Read(DWORD userIndex, XINPUT_GAMEPAD& pad) override
        {
          // The index is not checked here; the callers in Pad.cpp turn away 4 and above first.
          if (!m_pads[userIndex].connected)
            return false;
          pad = m_pads[userIndex].pad;
          return true;
        }
        bool Vibrate(DWORD userIndex, const XINPUT_VIBRATION& vibration) override
        {
          m_pads[userIndex].vibration = vibration;
          return m_pads[userIndex].connected;
        }

      private:
        HeadlessPad m_pads[XUSER_MAX_COUNT];
      };

      HeadlessPad* Pad(DWORD userIndex) { return g_pads && userIndex < XUSER_MAX_COUNT ? &g_pads[userIndex] : nullptr; }
    }

    std::unique_ptr<PadBackend> CreateHeadlessPadBackend() { return std::make_unique<HeadlessPadBackend>(); }

    namespace Headless
    {
      void SetPadConnected(DWORD userIndex, bool connected)
      {
        // Replaces the whole pad, so connecting one that is already in also puts its controls and
        // vibration back to zero.
        if (HeadlessPad* pad = Pad(userIndex))
          *pad = HeadlessPad{connected, {}, {}};
      }

      void SetPadState(DWORD userIndex, const XINPUT_GAMEPAD& state)
      {
        if (HeadlessPad* pad = Pad(userIndex))
        {
          // Unlike SetPadConnected, this leaves the stored vibration alone.
          pad->connected = true;
          pad->pad = state;
        }
      }

      XINPUT_VIBRATION GetPadVibration(DWORD userIndex)
      {
        const HeadlessPad* pad = Pad(userIndex);
        return pad ? pad->vibration : XINPUT_VIBRATION{};
      }
    }
  }
}
