// The device tree's confinement against links in the state, in both of its
// ways (openat2, and resolving paths when the kernel has none): a name is
// judged by the tree it names, and by what its nearest existing part is.
#include "device_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

class DeviceTreeLinks : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ovq-tree-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        state = scratch + "/state";
        for (const char* folder : {"", "/dorvax", "/tmp", "/proc", "/mnt", "/mnt/ovq"})
            ASSERT_EQ(mkdir((state + folder).c_str(), 0755), 0);
        ASSERT_EQ(mkdir((scratch + "/outside").c_str(), 0755), 0);
        ASSERT_TRUE(write_host_file(state + "/dorvax/serialnumber", "1234\n"));
        ASSERT_TRUE(write_host_file(state + "/tmp/a_file", "tmp\n"));
        ASSERT_EQ(symlink("../tmp", (state + "/dorvax/to_tmp").c_str()), 0);
        ASSERT_EQ(symlink("../../outside/missing", (state + "/dorvax/dangling_out").c_str()), 0);
        if (!GetParam()) setenv("OVQ_SIMULATOR_NO_OPENAT2", "1", 1);
        ASSERT_TRUE(tree.init(state));
        unsetenv("OVQ_SIMULATOR_NO_OPENAT2");
    }
    void TearDown() override { remove_host_tree(scratch); }

    std::string scratch, state;
    device_tree tree;
};

TEST_P(DeviceTreeLinks, JudgesANameByTheTreeItNamesAndItsNearestExistingPart)
{
    struct name_case {
        const char* path;
        bool stays_inside;
        bool exists;
    };
    const name_case cases[] = {
        {"/tmp/a_file", true, true},
        {"/dorvax/missing/x", true, false},
        // Below a file nothing can exist: refused, though it would not leave the tree.
        {"/dorvax/serialnumber/x", false, false},
        // Another tree is not this one.
        {"/dorvax/to_tmp/a_file", false, false},
        {"/dorvax/to_tmp", false, false},
        // A dangling link on the way that points out of the tree.
        {"/dorvax/dangling_out/x", false, false},
        {"/dorvax/dangling_out", false, false},
    };
    for (const name_case& c : cases) {
        EXPECT_EQ(tree.stays_inside(c.path), c.stays_inside) << c.path;
        EXPECT_EQ(tree.exists(c.path), c.exists) << c.path;
        std::string content;
        EXPECT_EQ(tree.read_file(c.path, &content, 100), c.exists) << c.path;
    }
    EXPECT_FALSE(tree.write_file("/dorvax/to_tmp/a_file", "changed"));
    std::string content;
    ASSERT_TRUE(read_host_file(state + "/tmp/a_file", &content));
    EXPECT_EQ(content, "tmp\n");
}

INSTANTIATE_TEST_SUITE_P(Lookup, DeviceTreeLinks, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "openat2" : "by_hand");
                         });

}   // namespace

// A value is replaced whole: a reader of the file, like a device that was
// killed in the middle of a write, finds the old content or the new one,
// never an empty or a shortened file.
TEST_P(DeviceTreeLinks, AReaderFindsTheOldValueOrTheNewNeverAPart)
{
    const std::string file = state + "/dorvax/value";
    const std::string values[] = {"first value\n", "the second, longer value\n"};
    ASSERT_TRUE(write_host_file(file, values[0]));
    std::atomic<bool> done{false};
    std::set<std::string> seen;
    std::thread reader([&] {
        std::string content;
        while (!done) {
            if (read_host_file(file, &content)) seen.insert(content);
        }
    });
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(tree.write_file("/dorvax/value", values[i % 2]));
    done = true;
    reader.join();
    for (const std::string& content : seen) EXPECT_TRUE(content == values[0] || content == values[1]) << content;
    // Nothing but the value is left in the folder.
    std::vector<std::string> names;
    ASSERT_TRUE(tree.list_folder("/dorvax", &names));
    EXPECT_EQ(names, (std::vector<std::string>{"dangling_out", "serialnumber", "to_tmp", "value"}));
}

// Only regular files are read or replaced: a FIFO or a folder planted in the
// state is neither read (a FIFO may never end) nor replaced by a file.
TEST_P(DeviceTreeLinks, ReadsAndReplacesOnlyRegularFiles)
{
    ASSERT_EQ(mkfifo((state + "/tmp/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((state + "/tmp/folder").c_str(), 0755), 0);
    std::string content;
    for (const char* path : {"/tmp/fifo", "/tmp/folder"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(tree.read_file(path, &content, 100));
        EXPECT_FALSE(tree.write_file(path, "x"));
    }
    struct stat st;
    ASSERT_EQ(lstat((state + "/tmp/fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat((state + "/tmp/folder").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}
