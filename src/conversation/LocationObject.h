/*
 * Pairs a latitude and longitude with a flag saying whether they hold a position. A default object
 * has the flag false, so its 0.0 coordinates mean nothing until HasLocation is true.
 */
#pragma once
// A position handed to the message request bodies by value.
class LocationObject {
public:
    LocationObject() = default;
    LocationObject(bool hasLocation, double latitude, double longitude)
        : m_hasLocation(hasLocation), m_latitude(latitude), m_longitude(longitude)
    {
    }

    bool HasLocation() const { return m_hasLocation; }
    double GetLatitude() const { return m_latitude; }
    double GetLongitude() const { return m_longitude; }

private:
    bool m_hasLocation = false;
    double m_latitude = 0.0;
    double m_longitude = 0.0;
};
