#pragma once

class CEBSurface;

// The source of a linear-combination canvas: the surface and the weights of
// source and destination, each 0 to 1.
struct SEBLinCombSource {
  CEBSurface *m_Surface = nullptr;
  float m_SourceWeight = 0.0f;
  float m_DestinationWeight = 0.0f;
};
