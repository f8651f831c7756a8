/*
 * Turns the text of a bank into a BankDefinition, line by line. Reader checks the header, strips
 * comments, splits each remaining line into words and hands it to the method for its first word,
 * which checks it and appends to the definition. The first mistake ends the reading with its line
 * number and reason. Declarations see only what stands above them, so a state group must come
 * before the onstate lines that use it.
 */
#include "Platform/Sound/BankReader.h"

#include <charconv>
#include <cmath>
#include <unordered_set>

namespace Sound
{
  namespace
  {
    constexpr std::string_view kHeader = "GFBANK 1";
    constexpr std::size_t kMaxNameLength = 255;

    // The words are views into the text given to ReadBank and hold only as long as that text does;
    // whatever goes into the definition is copied into strings.
    struct Line
    {
      int number = 0;
      std::vector<std::string_view> words;
    };

    // Good for one text: the name sets and m_haveName gather over the whole read and are not
    // reset. The definition and the error belong to the caller of ReadBank.
    class Reader
    {
    public:
      Reader(BankDefinition& out, BankError& error) : m_out(out), m_error(error) {}

      bool Read(std::string_view text);

    private:
      // Returns false so that a check can record its reason and leave in one statement. Callers
      // pass the false straight up, so the first reason is the one that stays.
      bool Fail(int line, std::string reason)
      {
        m_error = BankError{line, std::move(reason)};
        return false;
      }
      bool Declaration(const Line& line);
      bool Bus(const Line& line);
      bool Event(const Line& line);
      bool Action(const Line& line, BankAction& action);
      bool Parameter(const Line& line);
      bool StateGroup(const Line& line);
      bool OnState(const Line& line);
      bool Trigger(const Line& line);
      bool Name(const Line& line, std::size_t index, const char* what, std::string& out);
      bool Options(const Line& line, std::size_t first, BankAction& action);
      bool Number(const Line& line, std::string_view text, const char* what, float& out);
      bool Post(const Line& line, std::size_t index, std::string& event);

      BankDefinition& m_out;
      BankError& m_error;
      std::unordered_set<std::string> m_buses;
      std::unordered_set<std::string> m_groups;
      bool m_haveName = false;
    };

    // Runs of spaces and tabs count as one gap, and those at either end give no empty words.
    std::vector<std::string_view> Split(std::string_view text)
    {
      std::vector<std::string_view> words;
      std::size_t at = 0;
      while (at < text.size())
      {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
          ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
          ++end;
        if (end > at)
          words.push_back(text.substr(at, end - at));
        at = end;
      }
      return words;
    }

    bool SplitOption(std::string_view word, std::string_view& key, std::string_view& value)
    {
      // Only the first '=' divides, so "file=a=b.wav" has the value "a=b.wav". A word that starts
      // with '=' is refused, but an empty value as in "bus=" passes and is left to the caller to
      // judge.
      const std::size_t equals = word.find('=');
      if (equals == std::string_view::npos || equals == 0)
        return false;
      key = word.substr(0, equals);
      value = word.substr(equals + 1);
      return true;
    }

    // Media paths stay below the base path: relative, with no ".." part.
    bool SafeRelativePath(std::string_view path)
    {
      if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
      std::size_t at = 0;
      // Goes through the parts between slashes, the last one included. "a/../b" is refused at its
      // second part, while "a..b" passes because only a part that is exactly ".." counts.
      while (at <= path.size())
      {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos)
          end = path.size();
        if (path.substr(at, end - at) == "..")
          return false;
        at = end + 1;
      }
      return true;
    }
  }

  bool Reader::Read(std::string_view text)
  {
    int number = 0;
    bool headerSeen = false;
    std::size_t at = 0;
    while (at <= text.size())
    {
      std::size_t end = text.find('\n', at);
      if (end == std::string_view::npos)
        end = text.size();
      std::string_view raw = text.substr(at, end - at);
      at = end + 1;
      ++number;
      // Takes off the carriage return of files with Windows line ends, which would otherwise spoil
      // the header and the last word of each line.
      if (!raw.empty() && raw.back() == '\r')
        raw.remove_suffix(1);
      // Tested before comments are cut off, so a NUL inside a comment is refused as well.
      if (raw.find('\0') != std::string_view::npos)
        return Fail(number, "a NUL character in the text");
      if (!headerSeen)
      {
        // The match is exact: a trailing space or a comment on the first line makes it fail.
        if (raw != kHeader)
          return Fail(number, "the first line must be \"GFBANK 1\"");
        headerSeen = true;
        continue;
      }
      // A '#' starts a comment even in the middle of a word, so no name or path can contain one.
      const std::size_t hash = raw.find('#');
      if (hash != std::string_view::npos)
        raw = raw.substr(0, hash);
      Line line{number, Split(raw)};
      if (line.words.empty())
        continue;
      if (!Declaration(line))
        return false;
    }
    if (!headerSeen)
      return Fail(1, "the first line must be \"GFBANK 1\"");
    // Checked only at the end, as the bank line may stand anywhere below the header.
    if (!m_haveName)
      return Fail(number, "no \"bank\" line names the bank");
    return true;
  }

  bool Reader::Declaration(const Line& line)
  {
    // The first word exists, because Read skips lines without words.
    const std::string_view keyword = line.words[0];
    if (keyword == "bank")
    {
      if (m_haveName)
        return Fail(line.number, "the bank is named twice");
      if (line.words.size() != 2)
        return Fail(line.number, "\"bank\" takes one name");
      m_haveName = true;
      return Name(line, 1, "bank", m_out.name);
    }
    if (keyword == "bus")
      return Bus(line);
    if (keyword == "event")
      return Event(line);
    if (keyword == "rtpc")
      return Parameter(line);
    if (keyword == "stategroup")
      return StateGroup(line);
    if (keyword == "onstate")
      return OnState(line);
    if (keyword == "trigger")
      return Trigger(line);
    // Quoted input is cut to 255 characters to keep the message short, however long the word is.
    return Fail(line.number, "unknown declaration \"" + std::string(keyword.substr(0, kMaxNameLength)) + "\"");
  }

  bool Reader::Name(const Line& line, std::size_t index, const char* what, std::string& out)
  {
    if (index >= line.words.size())
      return Fail(line.number, std::string("missing ") + what + " name");
    const std::string_view word = line.words[index];
    if (word.size() > kMaxNameLength)
      return Fail(line.number, std::string(what) + " name longer than 255 characters");
    // Catches a forgotten name: in "bus parent=master" the option stands where the name belongs,
    // and the message says so.
    if (word.find('=') != std::string_view::npos)
      return Fail(line.number, std::string("missing ") + what + " name before \"" + std::string(word) + "\"");
    out.assign(word);
    return true;
  }

  // The whole word must be a finite number. "1.5x" fails because characters are left over, "+1"
  // because from_chars takes no plus sign, and "inf" at the isfinite test. `out` is written only
  // on success, so a failure leaves it as it was.
  bool Reader::Number(const Line& line, std::string_view text, const char* what, float& out)
  {
    float value = 0.0f;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
      return Fail(line.number, std::string(what) + " is not a number: \"" + std::string(text.substr(0, kMaxNameLength)) + "\"");
    out = value;
    return true;
  }

  bool Reader::Bus(const Line& line)
  {
    BankBus bus;
    bus.line = line.number;
    if (!Name(line, 1, "bus", bus.name))
      return false;
    if (m_buses.count(bus.name))
      return Fail(line.number, "bus \"" + bus.name + "\" is declared twice");
    for (std::size_t i = 2; i < line.words.size(); ++i)
    {
      std::string_view key, value;
      if (!SplitOption(line.words[i], key, value))
        return Fail(line.number, "expected key=value, not \"" + std::string(line.words[i].substr(0, kMaxNameLength)) + "\"");
      if (key == "parent")
      {
        if (value.empty() || value.size() > kMaxNameLength)
          return Fail(line.number, "parent needs a bus name");
        bus.parent.assign(value);
        // Only the bus's own name is refused here; the parent is not looked up, so it may be
        // declared further down.
        if (bus.parent == bus.name)
          return Fail(line.number, "a bus cannot be its own parent");
      }
      else if (key == "volume")
      {
        if (!Number(line, value, "volume", bus.volumeDb))
          return false;
      }
      else
        return Fail(line.number, "unknown bus option \"" + std::string(key.substr(0, kMaxNameLength)) + "\"");
    }
    // The name goes into the set before the move below, which may leave bus.name empty.
    m_buses.insert(bus.name);
    m_out.buses.push_back(std::move(bus));
    return true;
  }

  // Lines with the same event name add to one event, whose actions keep the order of the lines. A
  // line with only a name declares the event without adding an action.
  bool Reader::Event(const Line& line)
  {
    std::string name;
    if (!Name(line, 1, "event", name))
      return false;
    BankEvent* event = nullptr;
    for (BankEvent& known : m_out.events)
      if (known.name == name)
        event = &known;
    if (!event)
    {
      m_out.events.push_back(BankEvent{name, {}});
      // The pointer is taken after push_back, which may move the events in memory. Nothing adds to
      // the list between here and its last use.
      event = &m_out.events.back();
    }
    if (line.words.size() == 2)
      return true;
    BankAction action;
    action.line = line.number;
    if (!Action(line, action))
      return false;
    event->actions.push_back(std::move(action));
    return true;
  }

  bool Reader::Action(const Line& line, BankAction& action)
  {
    // Event has already returned for a line of two words, so the third one exists.
    const std::string_view kind = line.words[2];
    static constexpr std::pair<std::string_view, BankAction::Kind> kKinds[] = {
        {"play", BankAction::kPlay},   {"stop", BankAction::kStop},     {"pause", BankAction::kPause},
        {"resume", BankAction::kResume}, {"mute", BankAction::kMute}, {"unmute", BankAction::kUnmute},
        {"motion", BankAction::kMotion},
    };
    bool known = false;
    for (const auto& [word, value] : kKinds)
      if (word == kind)
      {
        action.kind = value;
        known = true;
      }
    if (!known)
      return Fail(line.number, "unknown action \"" + std::string(kind.substr(0, kMaxNameLength)) + "\"");
    // The kind must be set by now, since Options decides by it which keys are allowed.
    if (!Options(line, 3, action))
      return false;
    // What an action must have is checked after all its options, which may come in any order. An
    // empty file= and media=0 were refused in Options, so this finds a line with neither key.
    if (action.kind == BankAction::kPlay && action.file.empty() && action.mediaId == 0)
      return Fail(line.number, "play needs file= or media=");
    if (action.kind != BankAction::kMotion && action.bus.empty())
      return Fail(line.number, "the action needs bus=");
    // An ms= that was given has already passed its range check in Options.
    if (action.kind == BankAction::kMotion && action.durationMs <= 0)
      return Fail(line.number, "motion needs ms= above 0");
    return true;
  }

  // Each key is tied to the kinds that take it, so "file" on a stop falls through to the unknown
  // option message at the end. bus= is accepted for every kind. When a key is repeated, the last
  // value stands.
  bool Reader::Options(const Line& line, std::size_t first, BankAction& action)
  {
    const bool play = action.kind == BankAction::kPlay;
    const bool motion = action.kind == BankAction::kMotion;
    for (std::size_t i = first; i < line.words.size(); ++i)
    {
      std::string_view key, value;
      if (!SplitOption(line.words[i], key, value))
        return Fail(line.number, "expected key=value, not \"" + std::string(line.words[i].substr(0, kMaxNameLength)) + "\"");
      float number = 0.0f;
      if (key == "bus")
      {
        if (value.empty() || value.size() > kMaxNameLength)
          return Fail(line.number, "bus needs a name");
        action.bus.assign(value);
      }
      else if (play && key == "file")
      {
        if (!SafeRelativePath(value) || value.size() > 1024)
          return Fail(line.number, "file must be a relative path without \"..\"");
        action.file.assign(value);
      }
      else if (play && key == "media")
      {
        unsigned id = 0;
        const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), id);
        // A minus sign, a value of 4294967296 or more and left-over characters all fail. 0 is
        // refused because Action reads it as no media given.
        if (status != std::errc() || end != value.data() + value.size() || id == 0)
          return Fail(line.number, "media needs an id from 1 to 4294967295");
        action.mediaId = id;
      }
      else if (play && (key == "loop" || key == "localized"))
      {
        if (value != "0" && value != "1")
          return Fail(line.number, std::string(key) + " must be 0 or 1");
        (key == "loop" ? action.loop : action.localized) = value == "1";
      }
      else if (play && key == "volume")
      {
        if (!Number(line, value, "volume", action.volumeDb))
          return false;
      }
      else if (play && key == "pitch")
      {
        if (!Number(line, value, "pitch", number))
          return false;
        if (number <= 0.0f)
          return Fail(line.number, "pitch must be above 0");
        action.pitch = number;
      }
      else if (play && key == "maxdist")
      {
        if (!Number(line, value, "maxdist", number))
          return false;
        if (number < 0.0f)
          return Fail(line.number, "maxdist must not be negative");
        action.maxDistance = number;
      }
      else if (motion && (key == "low" || key == "high"))
      {
        if (!Number(line, value, key == "low" ? "low" : "high", number))
          return false;
        if (number < 0.0f || number > 1.0f)
          return Fail(line.number, std::string(key) + " must lie in 0..1");
        (key == "low" ? action.low : action.high) = number;
      }
      else if (motion && key == "ms")
      {
        if (!Number(line, value, "ms", number))
          return false;
        // The range is tested before the cast, which keeps the value well inside an int. The cast
        // drops the fraction, so 250.9 becomes 250.
        if (number < 1.0f || number > 600000.0f)
          return Fail(line.number, "ms must lie in 1..600000");
        action.durationMs = static_cast<int>(number);
      }
      else
        return Fail(line.number, "unknown option \"" + std::string(key.substr(0, kMaxNameLength)) + "\" for this action");
    }
    return true;
  }

  bool Reader::Parameter(const Line& line)
  {
    BankParameter parameter;
    parameter.line = line.number;
    if (!Name(line, 1, "rtpc", parameter.name))
      return false;
    for (const BankParameter& known : m_out.parameters)
      if (known.name == parameter.name)
        return Fail(line.number, "rtpc \"" + parameter.name + "\" is declared twice");
    if (line.words.size() < 3)
      return Fail(line.number, "rtpc needs a target, volume or pitch");
    // The target stands before the points because the check of each point depends on it.
    if (line.words[2] == "volume")
      parameter.target = BankParameter::kVolume;
    else if (line.words[2] == "pitch")
      parameter.target = BankParameter::kPitch;
    else
      return Fail(line.number, "rtpc target must be volume or pitch");
    for (std::size_t i = 3; i < line.words.size(); ++i)
    {
      const std::string_view word = line.words[i];
      std::string_view key, value;
      // bus= may stand anywhere among the points. Another key=value word goes on to the curve
      // check and fails there.
      if (SplitOption(word, key, value) && key == "bus")
      {
        if (value.empty() || value.size() > kMaxNameLength)
          return Fail(line.number, "bus needs a name");
        parameter.bus.assign(value);
        continue;
      }
      const std::size_t colon = word.find(':');
      float x = 0.0f, y = 0.0f;
      if (colon == std::string_view::npos)
        return Fail(line.number, "a curve point is x:y, not \"" + std::string(word.substr(0, kMaxNameLength)) + "\"");
      // Divides at the first colon, so in "1:2:3" the y would be "2:3", which Number refuses.
      if (!Number(line, word.substr(0, colon), "curve x", x) || !Number(line, word.substr(colon + 1), "curve y", y))
        return false;
      // Each x must be greater than the one before, so the points are stored sorted and without
      // duplicates: after 0:1 and 10:2 another 10:3 is refused.
      if (!parameter.points.empty() && x <= parameter.points.back().first)
        return Fail(line.number, "curve points must rise in x");
      if (parameter.target == BankParameter::kPitch && y <= 0.0f)
        return Fail(line.number, "a pitch curve must stay above 0");
      parameter.points.emplace_back(x, y);
    }
    if (parameter.points.empty())
      return Fail(line.number, "rtpc needs at least one curve point");
    m_out.parameters.push_back(std::move(parameter));
    return true;
  }

  bool Reader::StateGroup(const Line& line)
  {
    BankStateGroup group;
    if (!Name(line, 1, "state group", group.name))
      return false;
    if (m_groups.count(group.name))
      return Fail(line.number, "state group \"" + group.name + "\" is declared twice");
    if (line.words.size() < 3)
      return Fail(line.number, "a state group needs at least one state");
    // Every word after the group's name is a state. Name refuses one with '=' in it, so a group
    // takes no options.
    for (std::size_t i = 2; i < line.words.size(); ++i)
    {
      std::string state;
      if (!Name(line, i, "state", state))
        return false;
      group.states.push_back(std::move(state));
    }
    // Entered before the move below, which may leave group.name empty.
    m_groups.insert(group.name);
    m_out.stateGroups.push_back(std::move(group));
    return true;
  }

  bool Reader::Post(const Line& line, std::size_t index, std::string& event)
  {
    std::string_view key, value;
    // The post= word must be the last one. In "trigger hit post=bang" the index is 2 of three
    // words, and 2 + 1 matches. The count is compared first, so a line that is too short fails
    // before the word is looked up.
    if (index + 1 != line.words.size() || !SplitOption(line.words[index], key, value) || key != "post" || value.empty() ||
        value.size() > kMaxNameLength)
      return Fail(line.number, "expected post=<event> at the end");
    event.assign(value);
    return true;
  }

  bool Reader::OnState(const Line& line)
  {
    BankPost reaction;
    // The checks run from left to right and stop at the first failure, so the error names the
    // leftmost problem.
    if (!Name(line, 1, "state group", reaction.group) || !Name(line, 2, "state", reaction.name) || !Post(line, 3, reaction.event))
      return false;
    // Points into m_out.stateGroups, which does not change while this method runs.
    const BankStateGroup* group = nullptr;
    for (const BankStateGroup& known : m_out.stateGroups)
      if (known.name == reaction.group)
        group = &known;
    if (!group)
      return Fail(line.number, "state group \"" + reaction.group + "\" is not declared above in this bank");
    bool stateKnown = false;
    for (const std::string& state : group->states)
      stateKnown = stateKnown || state == reaction.name;
    if (!stateKnown)
      return Fail(line.number, "state group \"" + reaction.group + "\" has no state \"" + reaction.name + "\"");
    // The same state may have several onstate lines; each adds a reaction, in the order of the
    // text. A trigger name, by contrast, is taken once.
    m_out.stateReactions.push_back(std::move(reaction));
    return true;
  }

  bool Reader::Trigger(const Line& line)
  {
    BankPost trigger;
    if (!Name(line, 1, "trigger", trigger.name) || !Post(line, 2, trigger.event))
      return false;
    for (const BankPost& known : m_out.triggers)
      if (known.name == trigger.name)
        return Fail(line.number, "trigger \"" + trigger.name + "\" is declared twice");
    m_out.triggers.push_back(std::move(trigger));
    return true;
  }

  bool ReadBank(std::string_view text, BankDefinition& out, BankError& error)
  {
    // Both results start empty, so nothing from an earlier call shows through, and after a success
    // the error is blank.
    out = BankDefinition{};
    error = BankError{};
    Reader reader(out, error);
    if (reader.Read(text))
      return true;
    // Reader fills the definition as it goes. Clearing it here keeps a caller from seeing the half
    // of a bank above the mistake, while the error stays filled in.
    out = BankDefinition{};
    return false;
  }
}
