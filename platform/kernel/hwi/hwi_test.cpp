// The boot information lookups over the simulated area.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "kernel/hwi/hwi.h"

namespace {

uint32_t data_word(unsigned tag_off, unsigned index = 0) {
    const auto* tag = static_cast<const uint32_t*>(hwi_off2tag(tag_off));
    EXPECT_NE(tag, nullptr);
    return tag == nullptr ? 0 : tag[1 + index];
}

class Hwi : public ::testing::Test {
protected:
    void TearDown() override { hwi_host_reset(); }
};

TEST_F(Hwi, DefaultAreaHoldsThePassedMemoryTestResult) {
    hwi_host_reset();
    const unsigned item = hwi_find_item(HWI_NULL_OFF, "ItemVFE");
    ASSERT_NE(item, HWI_NULL_OFF);
    const unsigned tag = hwi_find_tag(item, "tag2vfe");
    ASSERT_NE(tag, HWI_NULL_OFF);
    EXPECT_EQ(data_word(tag), 0x55555555u);
    const auto* header = static_cast<const hwi_tag_header*>(hwi_off2tag(tag));
    EXPECT_EQ(header->size, 2);
}

TEST_F(Hwi, TestsSetTheResultWord) {
    hwi_host_set_mem_test_result(0x55005555u);
    EXPECT_EQ(data_word(hwi_find_tag(hwi_find_item(HWI_NULL_OFF, "ItemVFE"), "tag2vfe")), 0x55005555u);
}

TEST_F(Hwi, LookupsKeepToTheirItem) {
    hwi_host_clear();
    const uint32_t first[] = {1, 2};
    const uint32_t big[] = {0x7FFFFFFF};  // a data word that looks like a size
    hwi_host_add_item("Other");
    hwi_host_add_tag("tag2vfe", first, 2);
    hwi_host_add_tag("big", big, 1);
    const unsigned vfe = hwi_host_add_item("ItemVFE");
    const uint32_t result = 0x12345678;
    hwi_host_add_tag("spare", nullptr, 3);
    hwi_host_add_tag("tag2vfe", &result, 1);
    hwi_host_add_item("Last");

    EXPECT_EQ(hwi_find_item(HWI_NULL_OFF, "ItemVFE"), vfe);
    EXPECT_EQ(data_word(hwi_find_tag(vfe, "tag2vfe")), 0x12345678u);
    // The tag of the same name in the item before is not this item's.
    const unsigned other = hwi_find_item(HWI_NULL_OFF, "Other");
    EXPECT_EQ(data_word(hwi_find_tag(other, "tag2vfe"), 1), 2u);
    // A tag is no item, and an item is found only after start.
    EXPECT_EQ(hwi_find_item(HWI_NULL_OFF, "big"), HWI_NULL_OFF);
    EXPECT_EQ(hwi_find_item(vfe, "ItemVFE"), HWI_NULL_OFF);
    EXPECT_NE(hwi_find_item(vfe, "Last"), HWI_NULL_OFF);
    EXPECT_EQ(hwi_find_tag(hwi_find_item(HWI_NULL_OFF, "Last"), "tag2vfe"), HWI_NULL_OFF);
}

TEST_F(Hwi, MissingNamesAndBadOffsets) {
    hwi_host_clear();
    EXPECT_EQ(hwi_find_item(HWI_NULL_OFF, "ItemVFE"), HWI_NULL_OFF);
    EXPECT_EQ(hwi_find_tag(HWI_NULL_OFF, "tag2vfe"), HWI_NULL_OFF);
    EXPECT_EQ(hwi_off2tag(HWI_NULL_OFF), nullptr);
    hwi_host_add_item("ItemVFE");
    EXPECT_EQ(hwi_find_tag(0, "tag2vfe"), HWI_NULL_OFF);
    EXPECT_EQ(hwi_off2tag(2), nullptr);      // not a tag's start
    EXPECT_EQ(hwi_off2tag(4096), nullptr);   // outside the area
    EXPECT_EQ(hwi_find_tag(4, "x"), HWI_NULL_OFF);  // 4 is the item's data word
}

}  // namespace
