// The application's relative relocations are packed (DT_RELR, see CMakeLists.txt). The C library
// loads such a program only if it names the library's GLIBC_ABI_DT_RELR version among the ones it
// needs (so that an older C library refuses it instead of starting it unrelocated). Newer linkers
// add that need by themselves; here, a reference to the version's own symbol adds it.

__asm__(".symver vindral_glibc_abi_dt_relr, GLIBC_ABI_DT_RELR@GLIBC_ABI_DT_RELR");

extern "C" {
extern char vindral_glibc_abi_dt_relr __attribute__((weak));

// The reference needs a use to reach the link's symbol table.
const void *vindralRelrVersion()
{
    return &vindral_glibc_abi_dt_relr;
}
}
