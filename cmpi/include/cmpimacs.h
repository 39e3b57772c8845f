/*
 * Convenience macros over the CMPI function tables.  Each one spells out a
 * single table call so that provider and host code reads like prose;
 * CMReturn* leave the enclosing function.
 */
#ifndef CMPIMACS_H
#define CMPIMACS_H

#include "cmpidt.h"
#include "cmpift.h"

/* ---- Status ----------------------------------------------------------- */

#define CMReturn(rcode) \
    do { \
        CMPIStatus stat_ = {(CMPIrc)(rcode), NULL}; \
        return stat_; \
    } while (0)

#define CMReturnWithString(rcode, str) \
    do { \
        CMPIStatus stat_ = {(CMPIrc)(rcode), (str)}; \
        return stat_; \
    } while (0)

/* The message is a CMPIString made by broker b. */
#define CMReturnWithChars(b, rcode, chars) \
    do { \
        CMPIStatus stat_ = {(CMPIrc)(rcode), NULL}; \
        stat_.msg = (b)->eft->newString((b), (chars), NULL); \
        return stat_; \
    } while (0)

/* Set *st when st is not NULL (CMPI out-parameters may be suppressed). */
#define CMSetStatus(st, rcode) \
    do { \
        if (st) { \
            (st)->rc = (CMPIrc)(rcode); \
            (st)->msg = NULL; \
        } \
    } while (0)

#define CMSetStatusWithString(st, rcode, string) \
    do { \
        if (st) { \
            (st)->rc = (CMPIrc)(rcode); \
            (st)->msg = (string); \
        } \
    } while (0)

#define CMSetStatusWithChars(b, st, rcode, chars) \
    do { \
        if (st) { \
            (st)->rc = (CMPIrc)(rcode); \
            (st)->msg = (b)->eft->newString((b), (chars), NULL); \
        } \
    } while (0)

/* ---- Tests on objects and data ---------------------------------------- */

#define CMIsNullObject(obj) ((obj) == NULL || *((void**)(obj)) == NULL)
#define CMIsNullValue(data) (((data).state & CMPI_nullValue) != 0)
#define CMIsKeyValue(data) (((data).state & CMPI_keyValue) != 0)
#define CMIsArray(data) (((data).type & CMPI_ARRAY) != 0)

/* ---- Any encapsulated object ------------------------------------------ */

#define CMRelease(obj) ((obj)->ft->release((obj)))
#define CMClone(obj, rc) ((obj)->ft->clone((obj), (rc)))

/* ---- Factories (CMPIBrokerEncFT) -------------------------------------- */

#define CMNewInstance(b, op, rc) ((b)->eft->newInstance((b), (op), (rc)))
#define CMNewObjectPath(b, ns, cn, rc) ((b)->eft->newObjectPath((b), (ns), (cn), (rc)))
#define CMNewArgs(b, rc) ((b)->eft->newArgs((b), (rc)))
#define CMNewString(b, data, rc) ((b)->eft->newString((b), (data), (rc)))
#define CMNewArray(b, size, type, rc) ((b)->eft->newArray((b), (size), (type), (rc)))
#define CMNewDateTime(b, rc) ((b)->eft->newDateTime((b), (rc)))
#define CMNewDateTimeFromBinary(b, binTime, interval, rc) \
    ((b)->eft->newDateTimeFromBinary((b), (binTime), (interval), (rc)))
#define CMNewDateTimeFromChars(b, utcTime, rc) ((b)->eft->newDateTimeFromChars((b), (utcTime), (rc)))
#define CMNewCMPIError(b, owner, msgID, msg, sev, pc, cimStatusCode, rc) \
    ((b)->eft->newCMPIError((b), (owner), (msgID), (msg), (sev), (pc), (cimStatusCode), (rc)))
#define CMClassPathIsA(b, op, type, rc) ((b)->eft->classPathIsA((b), (op), (type), (rc)))
#define CDToString(b, obj, rc) ((b)->eft->toString((b), (void*)(obj), (rc)))
#define CDIsOfType(b, obj, type, rc) ((b)->eft->isOfType((b), (void*)(obj), (type), (rc)))
#define CDGetType(b, obj, rc) ((b)->eft->getType((b), (void*)(obj), (rc)))
#define CMLogMessage(b, severity, id, text, string) \
    ((b)->eft->logMessage((b), (severity), (id), (text), (string)))
#define CMTraceMessage(b, level, component, text, string) \
    ((b)->eft->trace((b), (level), (component), (text), (string)))

/* ---- CMPIString ------------------------------------------------------- */

#define CMGetCharsPtr(st, rc) ((st)->ft->getCharPtr((st), (rc)))
#define CMGetCharPtr(st) ((st)->ft->getCharPtr((st), NULL))

/* ---- CMPIContext ------------------------------------------------------ */

#define CMGetContextEntry(ctx, name, rc) ((ctx)->ft->getEntry((ctx), (name), (rc)))
#define CMGetContextEntryAt(ctx, index, name, rc) ((ctx)->ft->getEntryAt((ctx), (index), (name), (rc)))
#define CMGetContextEntryCount(ctx, rc) ((ctx)->ft->getEntryCount((ctx), (rc)))
#define CMAddContextEntry(ctx, name, value, type) ((ctx)->ft->addEntry((ctx), (name), (CMPIValue*)(value), (type)))

/* ---- CMPIResult ------------------------------------------------------- */

#define CMReturnData(rslt, value, type) ((rslt)->ft->returnData((rslt), (value), (type)))
#define CMReturnInstance(rslt, inst) ((rslt)->ft->returnInstance((rslt), (inst)))
#define CMReturnObjectPath(rslt, ref) ((rslt)->ft->returnObjectPath((rslt), (ref)))
#define CMReturnDone(rslt) ((rslt)->ft->returnDone((rslt)))
#define CMReturnError(rslt, er) ((rslt)->ft->returnError((rslt), (er)))

/* ---- CMPIInstance ----------------------------------------------------- */

#define CMGetProperty(inst, name, rc) ((inst)->ft->getProperty((inst), (name), (rc)))
#define CMGetPropertyAt(inst, index, name, rc) ((inst)->ft->getPropertyAt((inst), (index), (name), (rc)))
#define CMGetPropertyCount(inst, rc) ((inst)->ft->getPropertyCount((inst), (rc)))
#define CMSetProperty(inst, name, value, type) ((inst)->ft->setProperty((inst), (name), (CMPIValue*)(value), (type)))
#define CMGetObjectPath(inst, rc) ((inst)->ft->getObjectPath((inst), (rc)))
#define CMSetPropertyFilter(inst, props, keys) ((inst)->ft->setPropertyFilter((inst), (props), (keys)))
#define CMSetObjectPath(inst, op) ((inst)->ft->setObjectPath((inst), (op)))

/* ---- CMPIObjectPath --------------------------------------------------- */

#define CMSetNameSpace(op, ns) ((op)->ft->setNameSpace((op), (ns)))
#define CMGetNameSpace(op, rc) ((op)->ft->getNameSpace((op), (rc)))
#define CMSetHostname(op, hn) ((op)->ft->setHostname((op), (hn)))
#define CMGetHostname(op, rc) ((op)->ft->getHostname((op), (rc)))
#define CMSetClassName(op, cn) ((op)->ft->setClassName((op), (cn)))
#define CMGetClassName(op, rc) ((op)->ft->getClassName((op), (rc)))
#define CMAddKey(op, name, value, type) ((op)->ft->addKey((op), (name), (CMPIValue*)(value), (type)))
#define CMGetKey(op, name, rc) ((op)->ft->getKey((op), (name), (rc)))
#define CMGetKeyAt(op, index, name, rc) ((op)->ft->getKeyAt((op), (index), (name), (rc)))
#define CMGetKeyCount(op, rc) ((op)->ft->getKeyCount((op), (rc)))
#define CMSetNameSpaceFromObjectPath(op, src) ((op)->ft->setNameSpaceFromObjectPath((op), (src)))
#define CMSetHostAndNameSpaceFromObjectPath(op, src) ((op)->ft->setHostAndNameSpaceFromObjectPath((op), (src)))

/* ---- CMPIArgs --------------------------------------------------------- */

#define CMAddArg(as, name, value, type) ((as)->ft->addArg((as), (name), (CMPIValue*)(value), (type)))
#define CMGetArg(as, name, rc) ((as)->ft->getArg((as), (name), (rc)))
#define CMGetArgAt(as, index, name, rc) ((as)->ft->getArgAt((as), (index), (name), (rc)))
#define CMGetArgCount(as, rc) ((as)->ft->getArgCount((as), (rc)))

/* ---- CMPIArray -------------------------------------------------------- */

#define CMGetArrayCount(ar, rc) ((ar)->ft->getSize((ar), (rc)))
#define CMGetArrayType(ar, rc) ((ar)->ft->getSimpleType((ar), (rc)))
#define CMGetArrayElementAt(ar, index, rc) ((ar)->ft->getElementAt((ar), (index), (rc)))
#define CMSetArrayElementAt(ar, index, value, type) \
    ((ar)->ft->setElementAt((ar), (index), (CMPIValue*)(value), (type)))

/* ---- CMPIEnumeration -------------------------------------------------- */

#define CMGetNext(en, rc) ((en)->ft->getNext((en), (rc)))
#define CMHasNext(en, rc) ((en)->ft->hasNext((en), (rc)))
#define CMToArray(en, rc) ((en)->ft->toArray((en), (rc)))

/* ---- CMPIDateTime ----------------------------------------------------- */

#define CMGetBinaryFormat(dt, rc) ((dt)->ft->getBinaryFormat((dt), (rc)))
#define CMGetStringFormat(dt, rc) ((dt)->ft->getStringFormat((dt), (rc)))
#define CMIsInterval(dt, rc) ((dt)->ft->isInterval((dt), (rc)))

#endif
