/*
 * Loads scene text and files into a test engine and checks both what gets built and how bad input
 * is refused. Good scenes are read back through the live objects, so field conversion, reference
 * lookup and template copying are checked by their results. Bad ones must return an error that
 * names the source and the place, and leave the current scene as it was. Template files and odd
 * file types are made in a temporary folder, which has to exist before the engine is pointed at it
 * and until its loads are done.
 */
#include "probes.h"
#include "test_world.h"

#include "platform/core/json_file.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace platform;
using probes::Holder;

class SceneFileTest : public testing::Test {
protected:
    // The loader finds component types by name, so Holder has to be registered before a test loads
    // its first scene.
    void SetUp() override { probes::registerProbes(); }
    testing_support::TestWorld world;
};

TEST_F(SceneFileTest, ReadsEveryKindOfFieldAndResolvesReferences) {
    // A stands before B and still refers to B/Inner and B:Holder, so references can only be
    // resolved once the later objects exist. A path alone names an object, a path with ":Holder"
    // names a component on it, and the "templates/" prefix names a template.
    ASSERT_TRUE(world.load(R"({"name": "S", "templates": {"Shell": {"tag": "Box"}}, "objects": [
        {"name": "A", "tag": "Player", "layer": 11, "active": true, "position": [1, 2, 3], "eulerAngles": [0, 90, 0],
         "scale": [2, 2, 2],
         "components": [{"type": "Holder", "enabled": false, "fields": {
            "count": 3, "speed": 2.5, "flag": true, "mood": "Angry", "offset": [1, 0, -1], "tint": [1, 0, 0],
            "stats": {"hp": 7, "tags": ["x", "y"]}, "numbers": [4, 5, 6],
            "target": "B/Inner", "peer": "B:Holder", "prefab": "templates/Shell"}}]},
        {"name": "B", "components": [{"type": "Holder", "fields": {"mood": 3}}],
         "children": [{"name": "Inner", "active": false}]}]})"));
    GameObject& a = world.object("A");
    EXPECT_EQ(a.tag(), "Player");
    EXPECT_EQ(a.layer(), 11);
    // The yaw of 90 degrees turns the forward axis from +z to +x.
    EXPECT_NEAR(a.transform().forward().x, 1.0f, 1e-5f);
    auto* h = a.getComponent<Holder>();
    EXPECT_FALSE(h->enabled());
    EXPECT_EQ(h->count, 3);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->mood, probes::Mood::Angry);
    // Three numbers are enough for a colour; alpha is then 1.
    EXPECT_EQ(h->tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(h->stats.hp, 7);
    EXPECT_EQ(h->stats.tags, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(h->numbers, (std::vector<int>{4, 5, 6}));
    // Inner is inactive, yet the reference still finds it.
    EXPECT_EQ(h->target.get(), &world.object("B/Inner"));
    EXPECT_EQ(h->peer.get(), world.object("B").getComponent<Holder>());
    EXPECT_EQ(h->prefab.get(), world.engine().findTemplate("Shell"));
    EXPECT_EQ(world.object("B").getComponent<Holder>()->mood, probes::Mood::Angry); // by number
}

namespace {

// `levels` objects, each the only child of the one before; `leaf` goes into the innermost one.
std::string nestedObjects(int levels, const std::string& leaf = {}) {
    std::string text;
    // Opens levels - 1 parents, writes the innermost object, then closes as many. With levels = 2
    // the result is one object "n" whose children array holds another "n". Each added level nests
    // two deeper, once for the object and once for its array.
    for (int i = 1; i < levels; ++i)
        text += R"({"name": "n", "children": [)";
    text += R"({"name": "n")" + leaf + "}";
    for (int i = 1; i < levels; ++i)
        text += "]}";
    return text;
}

} // namespace

TEST_F(SceneFileTest, RefusesBadFilesWholeWithOneClearMessage) {
    struct Case {
        // Held as a string rather than a pointer because some rows are joined at run time.
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", "bad.json: bad JSON at line 2, column 16"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "bad.json: object 'A' component 'Nope': unknown component type"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holder", "fields": {"cuont": 1}}]}]}]})",
         "bad.json: object 'A/B' component 'Holder' field 'cuont': unknown field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"count": "three"}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'count': expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"target": "Ghost"}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'target': no object 'Ghost'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"peer": "B"}}]}, {"name": "B"}]})",
         "bad.json: object 'A' component 'Holder' field 'peer': object 'B' has no Holder"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"speed": 0}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'speed': must be above 0"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"onPress":
            {"target": "A:Holder", "method": "Add", "args": [1, "two"]}}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'onPress': Add: argument 2: expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"onPress":
            {"target": "A:Holder", "method": "Add", "args": [1]}}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'onPress': Holder has no operation 'Add' taking 1 argument(s)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"mood": "Sleepy"}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'mood': unknown name 'Sleepy'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"stats": {"hp": 1.5}}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'stats': hp: expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"numbers": [1, "x"]}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'numbers': [1]: expected an integer"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "B"}]}]})",
         "bad.json: object 'A': two children named 'B'; sibling names must differ"},
        {R"({"objects": [{"name": "A"}, {"name": "A"}]})", "bad.json: two objects named 'A' at the scene root"},
        {R"({"objects": [{"name": "A", "layer": 32}]})",
         "bad.json: object 'A': layer: expected an integer from 0 to 31"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "bad.json: object 'A': position: expected an array of 3 numbers"},
        {R"({"objects": [{"nmae": "A"}]})", "bad.json: object #1: unknown key 'nmae'"},
        {R"({"objects": [{"name": "A", "template": "Missing"}]})",
         "bad.json: object #1: template: no template 'Missing'"},
        {R"([1, 2])", "bad.json: a scene file is an object"},
        {"", "bad.json: bad JSON at line 1, column 1"},
        {R"({"objects": [)" + nestedObjects(200) + "]}", "bad.json: nested deeper than 256 levels"},
        {R"({"templates": {"T": )" + nestedObjects(200) + "}}", "bad.json: nested deeper than 256 levels"},
        // Each part is within the limit; a copy of one template inside another is not.
        {R"({"templates": {"A": )" + nestedObjects(100) + R"(, "B": )" + nestedObjects(100, R"(, "template": "A")") +
             R"(}, "objects": [)" + nestedObjects(100, R"(, "template": "B")") + "]}",
         "bad.json: object 'n/n/n"},
        {R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})", "bad.json: bad JSON: number overflow"},
        {R"({"objects": [{"name": "A", "template": ")" + std::string(300, 'x') + R"("}]})",
         "bad.json: object #1: template: bad template name 'xxxxxxxx"},
        {R"({"objects": [{"name": "A", "template": "..\u0000/etc"}]})",
         "bad.json: object #1: template: bad template name '..?/etc'"},
        {R"({"objects": [{"name": "\udcff"}]})", "bad.json: bad JSON at line 1, column 29"},
    };
    // A scene is loaded first so that each refusal has something to damage; without it, a loader
    // that clears the engine before it finds the error would go unnoticed.
    ASSERT_TRUE(world.load(R"({"name": "Before", "objects": [{"name": "Kept"}]})"));
    for (const Case& c : cases) {
        // The nested rows run to thousands of characters, so the trace is cut to 200.
        SCOPED_TRACE(c.text.substr(0, 200));
        Status s = world.engine().loadSceneText(c.text, "bad.json");
        ASSERT_FALSE(s.ok());
        // rfind from position 0 matches only at the start, so a row may give just the beginning of
        // a message. The row for nested templates relies on this, as the full object path is very
        // long.
        EXPECT_EQ(s.error.rfind(c.message, 0), 0u) << s.error;
        EXPECT_EQ(world.engine().sceneName(), "Before"); // nothing half-loaded
        EXPECT_NE(world.engine().find("Kept"), nullptr);
        // Still a single root: the old object was not dropped and none of the refused ones was
        // added.
        EXPECT_EQ(world.engine().roots().size(), 1u);
    }
}

TEST_F(SceneFileTest, BindingsCallTheirOperationWithItsArguments) {
    // B is bound to T, which comes later in the file. Two arguments select the two-number form of
    // Add, which adds 2 + 5 to T's count of 0.
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "B", "components": [{"type": "Holder", "fields": {
        "onPress": {"target": "T:Holder", "method": "Add", "args": [2, 5]}}}]},
        {"name": "T", "components": [{"type": "Holder"}]}]})"));
    EXPECT_TRUE(world.object("B").getComponent<Holder>()->onPress.invoke());
    EXPECT_EQ(world.object("T").getComponent<Holder>()->count, 7);
    // B outlives the target of its binding, so invoke has to notice the loss and report false
    // instead of calling into a destroyed object.
    world.engine().destroyImmediate(world.object("T"));
    EXPECT_FALSE(world.object("B").getComponent<Holder>()->onPress.invoke()); // the target is gone
}

TEST_F(SceneFileTest, ObjectsMayBeCopiesOfTemplatesWithOverrides) {
    // Values written on the object are laid over those of the template: Palm1 takes count 9 but
    // keeps speed 3. Palm2 names the same template with the "templates/" prefix, which is accepted
    // too. level is not a field, so its 0.5 reaches the copy only because the property is marked
    // copiedIntoClones.
    ASSERT_TRUE(world.load(R"({"name": "S", "templates": {
        "Palm": {"tag": "Banana", "components": [{"type": "Holder", "fields": {"count": 1, "speed": 3, "level": 0.5}}]}},
        "objects": [{"name": "Palm1", "template": "Palm", "position": [5, 0, 0],
                     "components": [{"type": "Holder", "fields": {"count": 9}}]},
                    {"name": "Palm2", "template": "templates/Palm"}]})"));
    auto* h1 = world.object("Palm1").getComponent<Holder>();
    EXPECT_EQ(world.object("Palm1").tag(), "Banana");
    EXPECT_EQ(h1->count, 9);
    EXPECT_FLOAT_EQ(h1->speed, 3.0f);
    EXPECT_EQ(world.object("Palm1").components().size(), 2u); // the override did not add a second Holder
    EXPECT_EQ(world.object("Palm2").getComponent<Holder>()->count, 1);
    EXPECT_FLOAT_EQ(world.object("Palm2").getComponent<Holder>()->level(), 0.5f); // a marked property is copied
}

TEST_F(SceneFileTest, FieldsMayNameLaterObjectsTemplatedOrNot) {
    // A and the templates name objects further on; each copy carries its template's values, then its own.
    ASSERT_TRUE(world.load(R"({"templates": {
        "T": {"components": [{"type": "Holder", "fields": {"count": 4, "target": "templates/T/Lid",
                                                           "prefab": "templates/U"}}],
              "children": [{"name": "Lid"}]},
        "U": {"template": "T", "components": [{"type": "Holder", "fields": {"count": 5}}]}},
        "objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"target": "P", "peer": "B:Holder"}}]},
                    {"name": "P", "template": "T"},
                    {"name": "Q", "template": "U", "components": [{"type": "Holder", "fields": {"speed": 7}}]},
                    {"name": "B", "components": [{"type": "Holder"}]}]})"));
    auto* a = world.object("A").getComponent<Holder>();
    EXPECT_EQ(a->target.get(), &world.object("P"));
    EXPECT_EQ(a->peer.get(), world.object("B").getComponent<Holder>());
    auto* p = world.object("P").getComponent<Holder>();
    EXPECT_EQ(p->count, 4);
    EXPECT_EQ(p->target.get(), &world.object("P/Lid")); // into the copy, not the template
    // U lies outside T, so this reference is not moved into the copy and still names the template
    // itself.
    EXPECT_EQ(p->prefab.get(), world.engine().findTemplate("U"));
    auto* q = world.object("Q").getComponent<Holder>();
    EXPECT_EQ(q->count, 5);
    EXPECT_FLOAT_EQ(q->speed, 7.0f);
    EXPECT_EQ(q->target.get(), &world.object("Q/Lid"));
}

namespace {

// A folder of template files, removed with the fixture.
class TemplateFolder {
public:
    // The process id keeps test programs running side by side apart. Within one process the path
    // is the same each time, so two of these must not exist at once: the first to go would delete
    // the other's files.
    TemplateFolder()
        : m_root(std::filesystem::temp_directory_path() / ("castaway-templates-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_root / "templates");
    }
    // Clears the whole root, including files that a test put beside the templates folder.
    ~TemplateFolder() { std::filesystem::remove_all(m_root); }
    void write(const std::string& name, const std::string& text) const {
        // The unnamed stream is closed at the end of the statement, so the text is fully on disk
        // before a load can look for it.
        std::ofstream(m_root / "templates" / (name + ".json")) << text;
    }
    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

} // namespace

TEST_F(SceneFileTest, LibraryTemplatesThatUseThemselvesAreRefusedByName) {
    TemplateFolder folder;
    folder.write("A", R"({"children": [{"name": "x", "template": "B"}]})");
    folder.write("B", R"({"template": "A"})");
    folder.write("S", R"({"template": "S"})");
    folder.write("Inner", R"({"children": [{"name": "x", "template": "Inner"}]})");
    folder.write("R", R"({"components": [{"type": "Holder", "fields": {"prefab": "templates/Q"}}]})");
    folder.write("Q", R"({"template": "R"})");
    folder.write("Own", R"({"components": [{"type": "Holder", "fields": {"target": "templates/Own/Lid",
                                                                      "prefab": "templates/Own"}}],
                            "children": [{"name": "Lid"}]})");
    // From here on a template name the scene does not define is looked for as
    // templates/<name>.json under this folder, so it has to be set before the first load.
    world.engine().setAssetRoot(folder.root());
    // Each chain starts at the template the object asks for and ends at the first name met twice.
    // For A: its child x uses B, and B is a copy of A, which gives A -> B -> A.
    const std::pair<const char*, const char*> cases[] = {
        {"A", "template cycle: A -> B -> A"},
        {"S", "template cycle: S -> S"},
        {"Inner", "template cycle: Inner -> Inner"},
        {"R", "template cycle: R -> Q -> R"}, // through a field: R names Q, a copy of R
    };
    for (const auto& [name, cycle] : cases) {
        SCOPED_TRACE(name);
        Status s = world.engine().loadSceneText(
            R"({"objects": [{"name": "o", "template": ")" + std::string(name) + "\"}]}", "bad.json");
        EXPECT_EQ(s.error.rfind("bad.json: object #1: template: ", 0), 0u) << s.error;
        // Searched for anywhere in the message, so a row holds only the chain and not the words
        // around it.
        EXPECT_NE(s.error.find(cycle), std::string::npos) << s.error;
    }
    // Naming its own objects (and itself) is no cycle: a copy's references point into the copy.
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "o", "template": "Own"}]})"));
    auto* h = world.object("o").getComponent<Holder>();
    EXPECT_EQ(h->target.get(), &world.object("o/Lid"));
    // The template's own root is mapped like its children, so the copy refers to itself, not to
    // the template.
    EXPECT_EQ(h->prefab.get(), &world.object("o"));
}

TEST_F(SceneFileTest, ReadsOnlyRegularFilesOfAtMost64MiB) {
    TemplateFolder folder;
    const std::filesystem::path fifo = folder.root() / "pipe.json";
    // An ordinary open of a pipe waits for a writer, and none ever comes here. The loader has to
    // judge the file type before it reads, or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path big = folder.root() / "big.json";
    // Creates the file with one byte, because resize_file needs an existing file. It is then
    // stretched to one byte over the limit, the smallest size that must be refused.
    std::ofstream(big).put(' ');
    std::filesystem::resize_file(big, kMaxFileBytes + 1);
    // /dev/zero never reaches an end, so a loader that simply reads until the end would not
    // return. A missing file gets the same message as a wrong type. Most rows give only the end of
    // the path, since the temporary folder's name changes from run to run.
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {fifo, "pipe.json: not a regular file"},
        {folder.root(), ": not a regular file"},
        {big, "big.json: larger than 64 MiB"},
        {folder.root() / "missing.json", "missing.json: not a regular file"},
    };
    for (const auto& [file, message] : cases) {
        Status s = world.engine().loadSceneFile(file);
        EXPECT_NE(s.error.find(message), std::string::npos) << s.error;
    }
}
