// The game's error callbacks: the sound pauses while an error box shows.
#include "CoreFixture.h"

#include "Core/GameErrorCallbacks.h"
#include "Platform/ErrorBox.h"
#include "Support/GfTest.h"

namespace CoreLoopTest
{
  // Routes error reports to a recording box and installs the pause and resume callbacks, so that
  // the log and m_boxes together show the order of pause, box and resume.
  class ErrorCallbackTest : public CoreFixture
  {
  protected:
    void SetUp() override
    {
      CoreFixture::SetUp();
      m_audio = Add(GF_NEW(AudioStandIn)());
      m_audio->m_reportsSeen = [this] { return m_boxes.size(); };
      Platform::SetErrorBox(&m_box);
      SetBeforeErrorBoxCallback(&PauseGameForErrorBox);
      SetAfterErrorCallback(&ResumeGameAfterError);
    }
    void TearDown() override
    {
      // The callbacks and the box are global while m_box dies with the fixture, so they are put
      // back before the base class tears down.
      SetBeforeErrorBoxCallback(nullptr);
      SetAfterErrorCallback(nullptr);
      Platform::SetErrorBox(m_previous);
      CoreFixture::TearDown();
    }

    // Counts the boxes shown and answers No.
    struct CountingBox final : Platform::ErrorBox
    {
      explicit CountingBox(std::vector<std::string>& boxes) : m_boxes(boxes) {}
      Platform::BoxAnswer Show(const Platform::ErrorBoxRequest& request) override
      {
        m_boxes.push_back(request.message);
        return Platform::BoxAnswer::No;
      }
      std::vector<std::string>& m_boxes;
    };

    std::vector<std::string> m_boxes;
    // Must stay below m_boxes: members are initialised in declaration order and the box keeps a
    // reference to that vector.
    CountingBox m_box{m_boxes};
    // Initialised at construction, before SetUp installs m_box, so it holds the box that was
    // active earlier.
    Platform::ErrorBox* m_previous = &Platform::GetErrorBox();
    AudioStandIn* m_audio = nullptr;
  };

  TEST_F(ErrorCallbackTest, TheSoundPausesBeforeTheBoxAndResumesAfterIt)
  {
    GF_ERROR("Test::Gameplay", "a door lost its hinge");
    const std::vector<std::string> expected = {"sound PauseAllGameSound after 0 box(es)",
                                               "sound UnPauseAllGameSound after 1 box(es)"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"a door lost its hinge"}));
    ShutDownCore();
  }

  TEST_F(ErrorCallbackTest, AReportCaughtInExceptionModeNeitherPausesNorShowsABox)
  {
    {
      ExceptionModeGuard guard;
      try
      {
        GF_ERROR("Test::Script", "handled by the caller");
        ADD_FAILURE() << "exception mode throws";
      }
      catch (const Error::ErrorLogger::EL_Exception& error)
      {
        EXPECT_EQ(error.GetMessage(), "handled by the caller");
      }
    }
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(m_boxes.empty());
    ShutDownCore();
  }

  TEST_F(ErrorCallbackTest, AReportFromTheSoundSystemItselfDoesNotRecurse)
  {
    m_audio->m_reportInside = true;
    GF_ERROR("Test::Gameplay", "first");
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"the sound engine is unhappy", "first", "the sound engine is unhappy"}));
    EXPECT_EQ(Log().size(), 2u) << "one pause and one resume";
    ShutDownCore();
  }

  TEST_F(ErrorCallbackTest, WithoutAnAudioSystemTheCallbacksDoNothing)
  {
    // The callbacks stay installed after the shut-down, so the report still reaches them; the box
    // must appear all the same.
    ShutDownCore();
    Log().clear();
    GF_ERROR("Test::Late", "after shut-down");
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(m_boxes.size(), 1u);
  }
}
