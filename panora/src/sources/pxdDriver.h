/*
 * The data-source driver interface of the display runtime: everything a
 * driver plug-in is compiled against. Plain C, fixed-width fields; the
 * layout of these records is the plug-in ABI and never changes.
 *
 * A plug-in for the type name T is the shared object "libPxd" T ".so". It
 * exports
 *     int pxdVersion(void);                      must return PXD_VERSION
 *     int pxdTInfo(DD_DATA_TYPE_STRUCT* source); required
 * and, when it wants them, pxdTOpen, pxdTClose, pxdTRun, pxdTPostRun,
 * pxdTGet, pxdTSet, pxdTStartView, pxdTNewData, pxdTNewVariable,
 * pxdTCallbackData and pxdTCallbackVar with the signatures of the PXD_*_FN
 * types below. Info describes the driver through the services the runtime
 * places in the source record: first init, then option once per parameter.
 *
 * Field comments say who may touch a field:
 *   driver    the driver reads and writes it;
 *   read-only the driver reads it, the runtime maintains it;
 *   private   the runtime's own; a driver leaves it alone.
 */
#ifndef PANORA_PXD_DRIVER_H
#define PANORA_PXD_DRIVER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What pxdVersion must return (low 32 bits compared). */
#define PXD_VERSION 0x144

/* Value types of a variable. Numbers sit in host byte order at the start of
 * the value buffer (8 bytes); a text takes a 256-byte buffer, at most 255
 * characters and the NUL. Other codes are not values and are left alone. */
enum {
    PX_VALUE_FLOAT = 0,  /* 32-bit IEEE float */
    PX_VALUE_DOUBLE = 1, /* 64-bit IEEE float */
    PX_VALUE_INT8 = 2,
    PX_VALUE_UINT8 = 3,
    PX_VALUE_INT16 = 4,
    PX_VALUE_UINT16 = 5,
    PX_VALUE_INT32 = 6,
    PX_VALUE_UINT32 = 7,
    PX_VALUE_INT64 = 8,
    PX_VALUE_UINT64 = 9,
    PX_VALUE_STRING = 10
};
#define PX_VALUE_NUMBER_BYTES 8
#define PX_VALUE_STRING_BYTES 256

/* Kinds of a parameter as a driver declares it with the option service. */
enum {
    PX_OPTION_TEXT = 0,    /* one-line text */
    PX_OPTION_CHOICE = 1,  /* one of a list of texts; value = index */
    PX_OPTION_BUTTON = 2,  /* a push button; choice[0] is its caption */
    PX_OPTION_LONGTEXT = 3 /* multi-line text */
};

/* Capacity of a parameter slot's text when the runtime creates it. */
#define PX_PARAMETER_TEXT_BYTES 64

/* One parameter of a source or of a variable. */
typedef struct DD_PARAMETER_STRUCT {
    int32_t value; /* driver: integer value; for a choice the index of the chosen text */
    char* text;    /* driver: NUL-terminated text in a buffer of `size` bytes; write within it, never replace it */
    int32_t size;  /* read-only: capacity of `text` in bytes */
} DD_PARAMETER_STRUCT;

/* A driver's description of one parameter (made by the option service). */
typedef struct DD_OPTION_STRUCT {
    int32_t kind;      /* read-only: PX_OPTION_* */
    char name[32];     /* read-only: label, at most 31 characters */
    int32_t flags;     /* read-only: as the driver passed it; the runtime does not interpret it */
    int32_t nChoice;   /* read-only: number of texts in `choice` */
    char (*choice)[32]; /* read-only: the choices or the button's caption, 32 bytes each; NULL for texts */
} DD_OPTION_STRUCT;

typedef struct DD_DATA_TYPE_STRUCT DD_DATA_TYPE_STRUCT;
typedef struct VARIABLE_STRUCT VARIABLE_STRUCT;

/* The runtime's services, called through the source record's fields. */
typedef int (*PXD_INIT_FN)(DD_DATA_TYPE_STRUCT* source, const char* name, int type, int mode);
typedef int (*PXD_OPTION_FN)(DD_DATA_TYPE_STRUCT* source, int which, int kind, int flags, const char* name, ...);
typedef int (*PXD_ADD_VARIABLE_FN)(DD_DATA_TYPE_STRUCT* source, const char* name, int valueType, ...);
typedef int (*PXD_DELETE_ALL_VARIABLES_FN)(DD_DATA_TYPE_STRUCT* source);
typedef char** (*PXD_GET_ALL_VARIABLES_FN)(DD_DATA_TYPE_STRUCT* source);
typedef VARIABLE_STRUCT** (*PXD_GET_ALL_VARIABLES_S_FN)(DD_DATA_TYPE_STRUCT* source);
typedef int (*PXD_LOG_FN)(const char* format, ...);

/* A driver's entry points; the runtime ignores every result but Version's. */
typedef int (*PXD_VERSION_FN)(void);
/* Info, Open, Close, Run, PostRun, StartView, NewData. */
typedef int (*PXD_SOURCE_FN)(DD_DATA_TYPE_STRUCT* source);
typedef int (*PXD_GET_FN)(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source);
/* `previous`: the first 8 bytes of the value at the last exchange. */
typedef int (*PXD_SET_FN)(VARIABLE_STRUCT* variable, DD_DATA_TYPE_STRUCT* source, void* value, uint64_t previous);
typedef int (*PXD_START_VIEW_ALL_FN)(DD_DATA_TYPE_STRUCT* firstSource, DD_DATA_TYPE_STRUCT* source);
typedef int (*PXD_NEW_VARIABLE_FN)(VARIABLE_STRUCT* variable);
/* An editing host reports a changed parameter (index from 0) or a pressed button. */
typedef int (*PXD_CALLBACK_DATA_FN)(int index, int value, void* unused, DD_DATA_TYPE_STRUCT* source);
typedef int (*PXD_CALLBACK_VAR_FN)(int index, int value, void* unused, VARIABLE_STRUCT* variable);

/* A data source of a view, or a driver's description of itself. */
struct DD_DATA_TYPE_STRUCT {
    char name[64];    /* driver (Info, through init): description of the driver */
    int32_t type;     /* driver (Info, through init): type id */
    DD_PARAMETER_STRUCT* para; /* driver: the source's parameter slots; never replace the array */
    void* data;       /* driver: private state, made by Open and freed by Close */

    PXD_INIT_FN init; /* read-only: the services */
    PXD_OPTION_FN option;
    PXD_ADD_VARIABLE_FN addVariable;
    PXD_DELETE_ALL_VARIABLES_FN deleteAllVariables;
    PXD_GET_ALL_VARIABLES_FN getAllVariables;
    PXD_GET_ALL_VARIABLES_S_FN getAllVariablesS;
    PXD_LOG_FN log;

    VARIABLE_STRUCT* var; /* read-only: head of the variable list (use the services to change it) */
    int32_t mode;         /* read-only: 0 values through Get and Set; 1 each variable mirrors a plug-in global */
    int32_t nPara;        /* read-only: source parameters in use */
    int32_t nVarPara;     /* read-only: parameters of each variable */
    DD_OPTION_STRUCT* paraOption;    /* read-only: nPara descriptors of the source parameters */
    DD_OPTION_STRUCT* varParaOption; /* read-only: nVarPara descriptors of the variable parameters */
    char libPath[512];   /* read-only: path of the plug-in; empty for a built-in driver */
    char libName[256];   /* read-only: the plug-in's type name; empty for a built-in driver */
    int32_t isStatic;    /* read-only: 1 for a built-in driver */
    void* handle;        /* private: the opened plug-in */
    int32_t libVersion;  /* read-only: what pxdVersion returned */

    PXD_VERSION_FN Version; /* private: the driver's entry points, NULL when it has none */
    PXD_SOURCE_FN Info;
    PXD_SOURCE_FN Open;
    PXD_SOURCE_FN Close;
    PXD_SOURCE_FN Run;
    PXD_SOURCE_FN PostRun;
    PXD_GET_FN Get;
    PXD_SET_FN Set;
    PXD_SOURCE_FN StartView;
    PXD_START_VIEW_ALL_FN StartViewAll;
    PXD_SOURCE_FN NewData;
    PXD_NEW_VARIABLE_FN NewVariable;
    PXD_CALLBACK_DATA_FN CallbackData;
    PXD_CALLBACK_VAR_FN CallbackVar;

    DD_DATA_TYPE_STRUCT* prev; /* private: list links */
    DD_DATA_TYPE_STRUCT* next; /* read-only */
};

/* One variable of a source. */
struct VARIABLE_STRUCT {
    int32_t type;   /* read-only: PX_VALUE_* */
    char name[64];  /* read-only: name, NUL-terminated */
    DD_PARAMETER_STRUCT* para; /* driver: the variable's parameter slots; never replace the array */
    void* value;    /* driver: the value buffer (Get writes, Set reads); NULL while the view is stopped */
    uint8_t changed; /* read-only: 1 when the value differs from `previous`, or a default was just written */
    void* data;     /* driver: private state of the variable */
    int32_t readWrite; /* read-only: 1 when the view writes the variable */
    int32_t nPara;  /* read-only: parameter slots in use */
    void* global;   /* read-only: mode 1: address of the plug-in global of the same name */
    uint64_t previous; /* read-only: first 8 bytes of the value at the last exchange */
    VARIABLE_STRUCT* prev; /* private: list links */
    VARIABLE_STRUCT* next; /* read-only */
    char defaultValue[64]; /* read-only: default as text; empty for none */
    uint8_t dirty;  /* private: an input action changed the value and it has not been passed on */
    /* Appended behind the plug-in ABI's fields, which keep their places:
     * only the runtime allocates these records. */
    uint64_t globalSize; /* private: mode 1: bytes of the plug-in global at `global` */
};

#ifdef __cplusplus
}
#endif

#endif /* PANORA_PXD_DRIVER_H */
