/*
 * Merges the configuration with the space's switches into one target name; with both effects on,
 * "hdr" wins while dof stays true.
 */
#include "GraphicsSystem/Renderers/SceneTarget.h"

namespace Glimmerfen
{
  SceneTargetChoice ChooseSceneTarget(bool enableHDR, bool renderDOF, const PostProcessSwitches& post)
  {
    SceneTargetChoice choice;
    choice.hdr = post.present && enableHDR && post.renderHDR;
    choice.dof = post.present && renderDOF && post.renderDOF;
    choice.target = choice.hdr ? "hdr" : choice.dof ? "frame" : "backbuffer";
    return choice;
  }
}
