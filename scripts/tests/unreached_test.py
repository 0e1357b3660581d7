#!/usr/bin/env python3
"""Tests of scripts/unreached.py on symbols, tags and small source trees written
for each case."""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import unreached  # noqa: E402


class Symbols(unittest.TestCase):
    def test_the_names_a_symbol_stands_for(self):
        cases = [
            # (what, demangled symbol, names)
            ("a function", "wq::sim::air_foe(wq::sim::Match const&, unsigned int)", ["wq::sim::air_foe"]),
            ("a member", "wq::ui::Frame::paint(wq::ui::Rect) const", ["wq::ui::Frame::paint"]),
            ("a file-local function", "wq::hud::(anonymous namespace)::is_tribe(wq::sim::Realm const&)",
             ["wq::hud::{anonymous}::is_tribe"]),
            ("a template instance with its return type",
             "void wq::sim::sort_standings<std::vector<int, std::allocator<int> > >"
             "(std::vector<int, std::allocator<int> >&)", ["wq::sim::sort_standings"]),
            ("a class template's member", "wq::sim::SortedMap<unsigned int, int>::erase_where(unsigned long)",
             ["wq::sim::SortedMap::erase_where"]),
            ("a template instance returning decltype(auto)",
             "decltype(auto) wq::hud::with_compact_text<wq::hud::(anonymous namespace)::sheets(wq::hud::Frame&)::"
             "{lambda()#1}>(wq::hud::(anonymous namespace)::sheets(wq::hud::Frame&)::{lambda()#1}&&)",
             ["wq::hud::with_compact_text"]),
            ("a template instance over a lambda's lambda",
             "void wq::net::netbot_input_reader<wq::net::spawn_net_input(bool)::{lambda()#1}::operator()()::"
             "{lambda()#1} const&>(wq::net::spawn_net_input(bool)::{lambda()#1}::operator()()::{lambda()#1} const&, "
             "wq::ChannelSender<wq::net::NetInput>&, bool)", ["wq::net::netbot_input_reader"]),
            ("a cold part and an ABI tag", "std::pair<int, int> wq::x::name[abi:cxx11]<int>(int) [clone .cold]",
             ["wq::x::name"]),
            ("a lambda: the function that holds it", "wq::f(int)::{lambda()#1}::operator()() const", ["wq::f"]),
            ("a local class's member", "wq::hud::foo(int)::Local::method() const",
             ["wq::hud::foo", "wq::hud::foo::Local::method"]),
            ("a parameter of function type", "wq::hud::draw(std::function<void (int)>)", ["wq::hud::draw"]),
            ("an operator", "wq::ui::Rect::operator==(wq::ui::Rect const&) const", []),
            ("a conversion", "wq::ui::Vec2::operator bool() const", []),
            ("another library's function over our type", "std::vector<int> std::foo<wq::x>(int)", []),
        ]
        for what, symbol, names in cases:
            with self.subTest(what):
                self.assertEqual(unreached.symbol_names(symbol), names)

    def test_only_code_symbols_count(self):
        lines = [
            "0000000000001000 T wq::a(int)",
            "0000000000001010 W wq::b()",
            "0000000000001020 t wq::(anonymous namespace)::c()",
            "0000000000002000 D wq::table",
            "0000000000002000 R wq::d()::names",
            "                 U wq::e()",
        ]
        self.assertEqual(unreached.parse_nm(lines), {"wq::a", "wq::b", "wq::{anonymous}::c"})


class Tags(unittest.TestCase):
    def test_the_name_of_a_definition(self):
        def tag(name, scope=None, kind="namespace", pattern=""):
            t = {"name": name, "pattern": f"/^{pattern}$/", "kind": "function"}
            if scope:
                t["scope"], t["scopeKind"] = scope, kind
            return t

        cases = [
            # (what, tag, qualified name or None)
            ("a function", tag("air_foe", "wq::sim"), "wq::sim::air_foe"),
            ("a member", tag("paint", "wq::ui::Frame", "class"), "wq::ui::Frame::paint"),
            ("a file-local function", tag("is_tribe", "wq::hud::__anonfd36cb520111"), "wq::hud::{anonymous}::is_tribe"),
            ("a class template's member", tag("count", "wq::sim::SortedMap<K, V>", "class"),
             "wq::sim::SortedMap::count"),
            ("a specialisation's member defined outside it",
             tag("read", "wq::json::Codec::Action", "class",
                 "Result<sim::Action> Codec<sim::Action>::read(Value&& v, Route route) {"),
             "wq::json::Codec::read"),
            ("a friend defined in its class",
             tag("erase_if", "wq::sim::SortedMap", "class", "  friend usize erase_if(SortedMap& m, F f) {"),
             "wq::sim::erase_if"),
            ("a constructor", tag("Frame", "wq::ui::Frame", "class"), None),
            ("a destructor", tag("~Frame", "wq::ui::Frame", "class"), None),
            ("an operator", tag("operator==", "wq::ui::Rect", "struct"), None),
            ("a lambda", tag("__anonfd36cb520202", "wq::hud::toward"), None),
            ("a function in a lambda", tag("step", "wq::hud::__anonfd36cb520202", "function"), None),
            ("outside the project's namespace", tag("main"), None),
            ("another library's namespace", tag("format", "fmt::formatter<wq::Id>", "struct"), None),
        ]
        for what, t, name in cases:
            with self.subTest(what):
                self.assertEqual(unreached.definition_name(t), name)


@unittest.skipUnless(shutil.which("ctags"), "universal-ctags is not installed (scripts/setup.sh installs it)")
class Tree(unittest.TestCase):
    FILES = {
        "wq_sim/a.h": (
            "namespace wq::sim {\n"
            "inline int held(int x) { return x; }\n"
            "inline int inline_unused(int x) { return x; }\n"
            "template <class T> void sorted(T& v) { v.clear(); }\n"
            "template <class T> void never_made(T& v) { v.clear(); }\n"
            "constexpr int folded(int x) { return x * 2; }\n"
            "constexpr int folded_unused(int x) { return x * 3; }\n"
            "struct Card {\n"
            "  int value() const { return 1; }\n"
            "  int spare() const { return 2; }\n"
            "};\n"
            "}  // namespace wq::sim\n"),
        "wq_sim/a.cpp": (
            "#include \"wq_sim/a.h\"\n"
            "namespace wq::sim {\n"
            "namespace {\n"
            "int local_unused() { return 3; }\n"
            "}  // namespace\n"
            "int table[folded(2)];\n"
            "int Card_user() { return held(1); }\n"
            "}  // namespace wq::sim\n"),
        "wq_sim/tests/a_test.cpp": "namespace wq::sim { int test_only() { return folded_unused(1); } }\n",
        "wq_hud/b.cpp": "namespace wq::hud { void shown() {} }\n",
        # What only the Windows build compiles is not the reach build's.
        "wq_net/c.cpp": (
            "namespace wq::net {\n"
            "#ifdef _WIN32\n"
            "void windows_helper() {}\n"
            "#endif\n"
            "void posix_unused() {}\n"
            "void posix_held() {}\n"
            "}  // namespace wq::net\n"),
    }
    HELD = [
        "0000000000001000 W wq::sim::held(int)",
        "0000000000001010 W void wq::sim::sorted<std::vector<int> >(std::vector<int>&)",
        "0000000000001020 W wq::sim::Card::value() const",
        "0000000000001030 T wq::sim::Card_user()",
        "0000000000001040 T wq::hud::shown()",
        "0000000000001060 T wq::net::posix_held()",
    ]

    def test_what_the_executable_does_not_hold_is_unreached(self):
        with tempfile.TemporaryDirectory() as root:
            for path, text in self.FILES.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            defs = unreached.definitions(root, list(unreached.product_files(root)))
            found = unreached.unreached(defs, unreached.parse_nm(self.HELD), set(), root)
            self.assertEqual(found, [
                ("wq_net", "wq::net::posix_unused"),
                ("wq_sim", "wq::sim::Card::spare"),
                ("wq_sim", "wq::sim::folded_unused"),
                ("wq_sim", "wq::sim::inline_unused"),
                ("wq_sim", "wq::sim::never_made"),
                ("wq_sim", "wq::sim::{anonymous}::local_unused"),
            ])


class Branches(unittest.TestCase):
    def test_what_only_windows_compiles(self):
        text = "\n".join([
            "#ifdef _WIN32",          # 1
            "int a;",                 # 2: Windows
            "#if defined(X)",         # 3
            "int b;",                 # 4: Windows, whatever X is
            "#endif",                 # 5
            "#else",                  # 6
            "int c;",                 # 7
            "#endif",                 # 8
            "#ifndef _WIN32",         # 9
            "int d;",                 # 10
            "#else",                  # 11
            "int e;",                 # 12: Windows
            "#endif",                 # 13
            "#if defined(__linux__)",  # 14
            "int f;",                 # 15
            "#else",                  # 16
            "int g;",                 # 17: not Windows' own
            "#endif",                 # 18
            "#if defined(_WIN32)",    # 19
            "int h;",                 # 20: Windows
            "#endif",                 # 21
        ])
        self.assertEqual(unreached.windows_only_lines(text), {2, 4, 12, 20})


class Allow(unittest.TestCase):
    def test_the_list_against_the_allow_file(self):
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, "allow.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write("# a comment\nwq::sim::a  only the playtest's tables read it\n"
                        "wq::sim::stale  kept\nwq::sim::gone  kept\nwq::sim::bare\n")
            allow, offences = unreached.read_allow(path)
            self.assertEqual(len(offences), 1)
            self.assertIn("wq::sim::bare has no reason", offences[0])
            found = [("wq_sim", "wq::sim::a"), ("wq_sim", "wq::sim::new_one")]
            defined = {"wq::sim::a", "wq::sim::new_one", "wq::sim::stale"}
            offences = unreached.compare(found, allow, defined)
            self.assertEqual(len(offences), 3, offences)
            self.assertIn("wq::sim::new_one is never reached", offences[0])
            self.assertIn("wq::sim::gone is defined nowhere now", offences[1])
            self.assertIn("wq::sim::stale is reached now", offences[2])


if __name__ == "__main__":
    unittest.main()
