#pragma once
// Where the lit scene goes: "hdr" when HDR is on, else "frame" when depth of field is on, else
// "backbuffer". HDR is on when the configuration and the space's post-process system both ask
// for it; likewise depth of field. Without a post-process system both are off.
namespace Glimmerfen
{
  struct PostProcessSwitches
  {
    bool present = false;
    bool renderHDR = false;
    bool renderDOF = false;
  };

  struct SceneTargetChoice
  {
    bool hdr = false;
    bool dof = false;
    const char* target = "backbuffer";
  };

  SceneTargetChoice ChooseSceneTarget(bool enableHDR, bool renderDOF, const PostProcessSwitches& post);
}
