#ifdef __cplusplus
extern "C" {
#endif

/* Header */
#ifdef __cplusplus
extern "C" {
#endif
#ifdef __cplusplus
}
#endif
/* End Header */

/* Body */
/* End Body */

#ifdef __cplusplus
}
#endif