// Input scripts: one timed command a line ("at 5000 move 320 240", "+100 key alt+f4");
// the format is described in README.md beside this file.
#include <cctype>
#include <sstream>

#include "platform/headless.h"
#include "platform/keymap.h"

namespace platform {
namespace {

// Turns script text into timed events. ParseInputScript cuts the text into lines, Line reads the
// time and the command word, and Command appends the resulting events through the helpers, all
// stamped with the parser's running time. A step that fails sets `error` and returns false, and
// ParseInputScript puts the line number in front. Events gather in a separate list, so a script
// that fails halfway gives the caller none.
struct Parser {
    std::vector<ScriptEvent>& events;
    // Carries over from line to line: after "at 5000", a line starting with "+100" happens at
    // 5100, and another "+100" at 5200.
    uint64_t time{0};
    std::string error;

    // With atCursor the event's own x and y are placeholders that the backend replaces by the
    // cursor position when it delivers the event.
    void Input(const InputEvent& input, bool atCursor = false) {
        ScriptEvent e;
        e.atMillis = time;
        e.input = input;
        e.atCursor = atCursor;
        events.push_back(e);
    }

    void Key(UINT vk, bool down) {
        InputEvent e;
        e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        e.vk = static_cast<uint16_t>(vk);
        Input(e);
    }

    // Splits at each plus sign and keeps the order written: "alt+f4" gives alt, then f4. One
    // unknown name fails the whole combination before any key event is made.
    bool Combo(const std::string& text, std::vector<UINT>& keys) {
        size_t start = 0;
        for (;;) {
            size_t plus = text.find('+', start);
            std::string part = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
            UINT vk = KeyFromName(part);
            if (!vk) {
                error = "unknown key '" + part + "'";
                return false;
            }
            keys.push_back(vk);
            if (plus == std::string::npos) return true;
            start = plus + 1;
        }
    }

    bool Button(const std::string& name, uint8_t& button) {
        if (name == "left")
            button = 0;
        else if (name == "right")
            button = 1;
        else if (name == "middle")
            button = 2;
        else {
            error = "unknown button '" + name + "' (left, right or middle)";
            return false;
        }
        return true;
    }

    // A character with a key becomes a press and a release, inside a press and release of shift if
    // it needs one: two or four events. A character without a key becomes one Text event.
    void Type(const std::string& text) {
        for (char c : text) {
            UINT vk;
            bool shift;
            if (KeyFromChar(c, vk, shift)) {
                if (shift) Key(VK_SHIFT, true);
                Key(vk, true);
                Key(vk, false);
                if (shift) Key(VK_SHIFT, false);
            } else {
                InputEvent e;
                e.kind = InputEvent::Kind::Text;
                e.ch = c;
                Input(e);
            }
        }
    }

    bool Mouse(const std::string& command, std::istringstream& in) {
        std::string name;
        uint8_t button = 0;
        if (!(in >> name) || !Button(name, button)) {
            // Button has already set its own message for an unknown name; only a missing name is
            // still without one.
            if (error.empty()) error = "a button is missing";
            return false;
        }
        int x = 0, y = 0;
        bool atCursor = true;
        if (in >> x) {
            if (!(in >> y)) {
                error = "a y coordinate is missing";
                return false;
            }
            // Given coordinates are sent as a move first, so the pointer is at the spot before the
            // button changes.
            atCursor = false;
            InputEvent move;
            move.kind = InputEvent::Kind::MouseMove;
            move.x = static_cast<int16_t>(x);
            move.y = static_cast<int16_t>(y);
            Input(move);
        }
        InputEvent e;
        e.button = button;
        e.x = static_cast<int16_t>(x);
        e.y = static_cast<int16_t>(y);
        // A dblclick gives down, up, down, up, and a click one such pair. In the loop, press
        // leaves out the up and release leaves out the down.
        int clicks = command == "dblclick" ? 2 : 1;
        for (int i = 0; i < clicks; ++i) {
            if (command != "release") {
                e.kind = InputEvent::Kind::ButtonDown;
                Input(e, atCursor);
            }
            if (command != "press") {
                e.kind = InputEvent::Kind::ButtonUp;
                Input(e, atCursor);
            }
        }
        return true;
    }

    bool Command(const std::string& command, std::istringstream& in, const std::string& rest) {
        if (command == "move") {
            int x, y;
            if (!(in >> x >> y)) {
                error = "move needs x and y";
                return false;
            }
            InputEvent e;
            e.kind = InputEvent::Kind::MouseMove;
            e.x = static_cast<int16_t>(x);
            e.y = static_cast<int16_t>(y);
            Input(e);
            return true;
        }
        if (command == "press" || command == "release" || command == "click" || command == "dblclick")
            return Mouse(command, in);
        if (command == "key" || command == "keydown" || command == "keyup") {
            std::string combo;
            std::vector<UINT> keys;
            if (!(in >> combo)) {
                error = command + " needs a key name";
                return false;
            }
            if (!Combo(combo, keys)) return false;
            // Keys go down in the order written and come up in reverse: "key alt+f4" is alt down,
            // f4 down, f4 up, alt up. After keydown the keys stay held until a later keyup.
            if (command != "keyup")
                for (UINT vk : keys) Key(vk, true);
            if (command != "keydown")
                for (auto it = keys.rbegin(); it != keys.rend(); ++it) Key(*it, false);
            return true;
        }
        if (command == "type") {
            Type(rest);
            return true;
        }
        if (command == "screenshot") {
            std::string path;
            // The name ends at the first blank, so a path with spaces cannot be given.
            if (!(in >> path)) {
                error = "screenshot needs a file name";
                return false;
            }
            ScriptEvent e;
            e.atMillis = time;
            e.kind = ScriptEvent::Kind::Screenshot;
            e.path = path;
            events.push_back(e);
            return true;
        }
        if (command == "wheel") {
            int notches = 0;
            // The bound also keeps the product below within 16 bits: 100 notches make 12000.
            if (!(in >> notches) || notches < -100 || notches > 100) {
                error = "wheel needs a number of notches from -100 to 100";
                return false;
            }
            InputEvent e;
            e.kind = InputEvent::Kind::Wheel;
            e.wheel = static_cast<int16_t>(notches * 120);
            Input(e);
            return true;
        }
        if (command == "clipboard" || command == "primary") {
            // The rest of the line is the selection's text; "-" alone, or
            // nothing, leaves it without text.
            ScriptEvent e;
            e.atMillis = time;
            e.kind = ScriptEvent::Kind::Selection;
            e.selection = command == "clipboard" ? Selection::Clipboard : Selection::Primary;
            e.clearSelection = rest.empty() || rest == "-";
            // The event has no text field of its own for this: `path` carries the selection's
            // text, and the backend reads it from there.
            if (!e.clearSelection) e.path = rest;
            events.push_back(e);
            return true;
        }
        if (command == "close" || command == "quit") {
            InputEvent e;
            e.kind = command == "close" ? InputEvent::Kind::CloseRequest : InputEvent::Kind::Quit;
            Input(e);
            return true;
        }
        error = "unknown command '" + command + "'";
        return false;
    }

    // Blank lines and lines starting with # succeed without an event and leave the running time as
    // it was.
    bool Line(const std::string& line) {
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') return true;
        std::istringstream in(line.substr(start));
        std::string word;
        in >> word;
        uint64_t amount = 0;
        // A plus sign alone is not a relative time and gets the message about how a line starts.
        bool relative = word.size() > 1 && word[0] == '+';
        std::string number = relative ? word.substr(1) : std::string{};
        if (!relative) {
            if (word != "at" || !(in >> number)) {
                error = "a line starts with a time: \"at MS\" or \"+MS\"";
                return false;
            }
        }
        // Digits only, and at most 12 of them, so stoull below can neither throw nor overflow. A
        // sign or a decimal point is refused here.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 12) {
            error = "bad time '" + number + "'";
            return false;
        }
        amount = std::stoull(number);
        time = relative ? time + amount : amount;
        std::string command;
        if (!(in >> command)) {
            error = "a command is missing after the time";
            return false;
        }
        // Commands may be written in any case; the word "at" and the arguments are compared as
        // they stand.
        for (char& c : command) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // "type" takes the rest of the line as it is, after one blank.
        std::string rest;
        std::getline(in, rest);
        // Only one blank goes: "type", two blanks and "x" types a blank and then x.
        if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
        // Lines are cut at the newline alone, so a file with CRLF endings leaves a carriage return
        // that would otherwise be typed or stored in a selection.
        if (!rest.empty() && rest.back() == '\r') rest.pop_back();
        std::istringstream args(rest);
        if (!Command(command, args, rest)) return false;
        std::string extra;
        const bool takesRest = command == "type" || command == "clipboard" || command == "primary";
        // A trailing comment is allowed, as in "move 10 20 # corner". For the commands that take
        // the rest of the line, # is ordinary text.
        if (!takesRest && args >> extra && extra[0] != '#') {
            error = "unexpected '" + extra + "'";
            return false;
        }
        return true;
    }
};

}  // namespace

bool ParseInputScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
    std::vector<ScriptEvent> parsed;
    Parser parser{parsed, 0, {}};
    int number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // The last line needs no newline, and a newline at the very end does not start another
        // line. Empty text gives no events and succeeds.
        if (end == std::string::npos) end = text.size();
        ++number;
        // A bounded line keeps a "type" line from costing memory without end (each
        // character is a key press and a release).
        if (end - start > MaxScriptLineLength) {
            error = "line " + std::to_string(number) + ": longer than " + std::to_string(MaxScriptLineLength) +
                    " characters";
            return false;
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!parser.Line(line)) {
            error = "line " + std::to_string(number) + ": " + parser.error;
            return false;
        }
        // Checked after each line, so the list can pass the limit by no more than one bounded
        // line's events before parsing stops.
        if (parsed.size() > MaxScriptEvents) {
            error = "line " + std::to_string(number) + ": the script makes more than " +
                    std::to_string(MaxScriptEvents) + " events";
            return false;
        }
    }
    // Appends, keeping what the caller's list already held.
    events.insert(events.end(), parsed.begin(), parsed.end());
    return true;
}

}  // namespace platform
