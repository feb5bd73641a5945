// Lookups in the boot information area that the boot code leaves for the
// running system, and (host only) the simulated area itself.
//
// The area is a sequence of tags, each a header of two 16-bit fields (its size
// in 32-bit words, header included, and the offset of its name in the area's
// name table) followed by its data words. An item is a tag whose name field
// has bit 15 set (HWI_ITEM_FLAG); its first data word holds the size in 32-bit
// words of the item with all the tags that belong to it (its own tag
// included), and those tags follow it directly. Offsets are byte offsets from
// the start of the area.
//
// The simulated area holds, unless a test changes it, the item "ItemVFE" with
// one tag "tag2vfe" whose data word is the boot memory test's result,
// 0x55555555 (every test passed), or at process start the value of
// HMI_MEMTEST_WORD when that is set.
#ifndef HMI_PLATFORM_KERNEL_HWI_HWI_H
#define HMI_PLATFORM_KERNEL_HWI_HWI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HWI_NULL_OFF 0xFFFFFFFFu
#define HWI_ITEM_FLAG 0x8000u

struct hwi_tag_header {
    uint16_t size; /* 32-bit words of the tag, header included */
    uint16_t name; /* offset of the name in the name table; HWI_ITEM_FLAG: an item */
};

/* The first item named name after the item at start (HWI_NULL_OFF: from the
   start of the area); HWI_NULL_OFF when there is none. */
unsigned hwi_find_item(unsigned start, const char* name);
/* The first tag named tagname inside the item at item, after its own tag;
   HWI_NULL_OFF when the item has none or item is no item. */
unsigned hwi_find_tag(unsigned item, const char* tagname);
/* The tag at offset off; null for HWI_NULL_OFF or an offset outside the area.
   The tag's data words follow its header. */
void* hwi_off2tag(unsigned off);

/* ---- Host only: for tests and the simulated platform ------------------- */

/* The default area: item "ItemVFE" with its tag "tag2vfe" holding result. */
void hwi_host_set_mem_test_result(uint32_t result);
/* Back to the default area with 0x55555555. */
void hwi_host_reset(void);
/* An empty area, then items and tags added in order: a tag joins the item
   added last. Each returns the new tag's offset. Tag data words: count words
   at data (data may be null for zeros). */
void hwi_host_clear(void);
unsigned hwi_host_add_item(const char* name);
unsigned hwi_host_add_tag(const char* name, const uint32_t* data, unsigned count);

#ifdef __cplusplus
}
#endif

#endif /* HMI_PLATFORM_KERNEL_HWI_HWI_H */
