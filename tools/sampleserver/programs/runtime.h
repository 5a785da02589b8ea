/*
 * Declares the version query that runtime.c defines and sample_app.c prints.
 */
#ifndef SAMPLE_RUNTIME_H
#define SAMPLE_RUNTIME_H

const char *sample_runtime_version(void);

#endif
