/*
 * Stores coordinates and raises the shared location flag for a non-zero one; neither setter ever
 * lowers that flag.
 */
#include "conversation/MessageObject.h"

void MessageObject::SetMessageLocationLat(double latitude)
{
    m_latitude = latitude;
    if (latitude != 0.0) {
        m_hasLocation = true;
    }
}

void MessageObject::SetMessageLocationLong(double longitude)
{
    m_longitude = longitude;
    if (longitude != 0.0) {
        m_hasLocation = true;
    }
}
