/* Structures under each #pragma pack, held against their declarations in
   layout.prg: the compiler's sizes and offsets are the oracle. */
#ifndef CSX_TESTS_LAYER_PACKS_H
#define CSX_TESTS_LAYER_PACKS_H

#define PACK_FIELDS                                                                                \
    char c;                                                                                        \
    short s;                                                                                       \
    char c2;                                                                                       \
    int i;                                                                                         \
    char c3;                                                                                       \
    double d;                                                                                      \
    unsigned char b[3];                                                                            \
    long long q;                                                                                   \
    struct {                                                                                       \
        char x;                                                                                    \
        short y;                                                                                   \
    } inner;                                                                                       \
    union {                                                                                        \
        char u1;                                                                                   \
        int u2;                                                                                    \
        double u3;                                                                                 \
    } either;                                                                                      \
    unsigned short w[5];

typedef struct {
    PACK_FIELDS
} PACK_NATURAL;
#pragma pack(push, 1)
typedef struct {
    PACK_FIELDS
} PACK_1;
#pragma pack(pop)
#pragma pack(push, 2)
typedef struct {
    PACK_FIELDS
} PACK_2;
#pragma pack(pop)
#pragma pack(push, 4)
typedef struct {
    PACK_FIELDS
} PACK_4;
#pragma pack(pop)
#pragma pack(push, 8)
typedef struct {
    PACK_FIELDS
} PACK_8;
#pragma pack(pop)

/* Tail padding from a double after a char, and a union that is only chars. */
typedef struct {
    double d;
    char c;
} TAIL_PAD;
typedef union {
    char a[5];
    short s;
} SMALL_UNION;

#endif
