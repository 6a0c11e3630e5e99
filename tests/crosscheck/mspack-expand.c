/* Expands a packed file with libmspack, for the cross-checks and the
   benchmark: mspack-expand IN OUT. */
#include <stdio.h>

#include <mspack.h>

int main(int argc, char** argv)
{
    struct msszdd_decompressor* expander;
    int error;
    if (argc != 3) {
        fprintf(stderr, "usage: mspack-expand IN OUT\n");
        return 2;
    }
    expander = mspack_create_szdd_decompressor(NULL);
    if (expander == NULL)
        return 1;
    error = expander->decompress(expander, argv[1], argv[2]);
    mspack_destroy_szdd_decompressor(expander);
    if (error != MSPACK_ERR_OK) {
        fprintf(stderr, "mspack-expand: error %d expanding %s\n", error, argv[1]);
        return 1;
    }
    return 0;
}
