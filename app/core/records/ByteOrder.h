#pragma once
// Byte order of CAN frame payloads, which are big-endian. The lower-case
// functions convert between big-endian data and the host (they swap only on
// a little-endian host); the upper-case SWAP functions always swap. All work
// in place on the memory the pointer addresses.

int checkEndian();

void SWAP(void* p, int n);
void SWAP2(void* p);
void SWAP4(void* p);
void SWAP8(void* p);

void swap2(void* p);
void swap4(void* p);
void swap8(void* p);

float gf(const float* p);
double gd(const double* p);
int gi(const int* p);
short gs(const short* p);

void pf(float value, float* p);
void pd(double value, double* p);
void pi(int value, int* p);
void ps(short value, short* p);
