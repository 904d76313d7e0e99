// The pools of shadows (record type 22), connector end shapes (35) and flag
// shapes (36).
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/PoolChains.h"

using namespace kvn::datafile;

namespace {

constexpr std::uint16_t kShadowType = 22, kConnectorShapeType = 35, kFlagShapeType = 36;
// A pool's writer and reader share the same head field, so changing a number here would cut
// existing files off from that pool.
constexpr std::uint32_t kShadowHead = 211, kConnectorHead = 278, kFlagShapeHead = 279;

}  // namespace

// Records follow the order of m_numbering.shadows. Without a header or a working record the result
// is -1, and the header has not been changed yet.
int CKVNDataFile::WriteShadowPool() {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kShadowType);
  if (!header || !record) return -1;
  const auto& shadows = m_numbering.shadows;
  // Zeroed before WriteChain runs, so a head from an earlier write does not linger in the header.
  SetNumber<std::uint32_t>(*header, kShadowHead, 0);
  return WriteChain(*m_pool, *header, *record, kShadowHead, shadows.Count(), [&](CDataRecord& r, int i) {
    const CShadow& shadow = shadows.Value(i);
    // Opacity and colour are stored, but ReadShadowPool looks only at the softness and the two
    // offsets.
    SetNumber<float>(r, 206, shadow.GetOpacity());
    SetNumber<std::uint32_t>(r, 208, shadow.GetColor());
    SetNumber<std::int32_t>(r, 207, shadow.GetSoftness());
    SetNumber<std::int32_t>(r, 209, shadow.GetDx());
    SetNumber<std::int32_t>(r, 210, shadow.GetDy());
  });
}

int CKVNDataFile::WriteConnectorShapes() {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kConnectorShapeType);
  if (!header || !record) return -1;
  const auto& shapes = m_numbering.connectorShapes;
  SetNumber<std::uint32_t>(*header, kConnectorHead, 0);
  return WriteChain(*m_pool, *header, *record, kConnectorHead, shapes.Count(), [&](CDataRecord& r, int i) {
    // The standard number is all that is stored of a shape; ReadConnectorShapes takes fields 249
    // to 253 only from files below version 392.
    SetNumber<std::uint32_t>(r, 743, static_cast<std::uint32_t>(shapes.Value(i).GetStdShape()));
  });
}

int CKVNDataFile::WriteFlagShapes() {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kFlagShapeType);
  if (!header || !record) return -1;
  const auto& shapes = m_numbering.flagShapes;
  SetNumber<std::uint32_t>(*header, kFlagShapeHead, 0);
  return WriteChain(*m_pool, *header, *record, kFlagShapeHead, shapes.Count(), [&](CDataRecord& r, int i) {
    const CFlagEventShape& shape = shapes.Value(i);
    SetNumber<std::int32_t>(r, 259, shape.GetHeadType());
    SetNumber<std::int32_t>(r, 260, shape.GetBodyType());
    SetNumber<bool>(r, 261, shape.IsVariant());
    SetNumber<bool>(r, 262, shape.IsBodyInHead());
    SetNumber<bool>(r, 802, shape.IsHideBody());
  });
}

// A file below version 310 counts as having no shadows: the result is still 0, and neither pool
// nor m_shadowMap is touched.
int CKVNDataFile::ReadShadowPool(CAttributePool<CShadow>& pool) {
  if (!m_pool || GetFileVersion() < 310) return 0;
  ReadPoolChain(*m_pool, GetHeaderRecord(), kShadowHead, kShadowType, pool, m_shadowMap, [](const CDataRecord& r) {
    // Only the direction of a stored shadow survives: it becomes the
    // standard shadow of that direction.
    int direction = 0;
    // Offsets count only with a softness above 0. Softness 4 with offsets 3 and 3 asks for
    // GetShadowDirection(3, 3); softness 0 with the same offsets keeps direction 0.
    if (GetNumber<std::int32_t>(r, 207, 0) > 0)
      direction = CShadow::GetShadowDirection(GetNumber<std::int32_t>(r, 209, 0), GetNumber<std::int32_t>(r, 210, 0));
    return CShadow::GetStandardShadow(direction);
  });
  return 0;
}

int CKVNDataFile::ReadConnectorShapes(CAttributePool<CConnectorShape>& pool) {
  const std::uint32_t version = GetFileVersion();
  if (!m_pool || version < 329) return 0;
  ReadPoolChain(*m_pool, GetHeaderRecord(), kConnectorHead, kConnectorShapeType, pool, m_connectorShapeMap,
                 [version](const CDataRecord& r) {
                   // From version 392 a record names its shape by number; version 391 still
                   // describes it by size and flags, and the number has to be worked out.
                   if (version >= 392) {
                     const auto number = static_cast<CConnectorShape::STD_SHAPE>(GetNumber<std::uint32_t>(r, 743, 0));
                     const CConnectorShape* shape = CConnectorShape::FromSTD_SHAPE(number);
                     // An unknown number falls back to shape 11, and if that is null too, to a
                     // default shape, so a null pointer is never dereferenced.
                     if (!shape) shape = CConnectorShape::FromSTD_SHAPE(11);
                     return shape ? *shape : CConnectorShape();
                   }
                   const CTSize<double> size(FiniteOr(GetNumber<double>(r, 249, 0.0), 0.0),
                                             FiniteOr(GetNumber<double>(r, 250, 0.0), 0.0));
                   CConnectorShape shape(0, size, FiniteOr(GetNumber<double>(r, 251, 0.0), 0.0),
                                         GetNumber<bool>(r, 252, false), GetNumber<bool>(r, 253, false));
                   // Has to follow construction, since the number is derived from the finished
                   // shape; WriteConnectorShapes later stores nothing but that number.
                   shape.SetStdShape(CConnectorShape::ToSTD_SHAPE(shape));
                   return shape;
                 });
  return 0;
}

int CKVNDataFile::ReadFlagShapes(CAttributePool<CFlagEventShape>& pool) {
  const std::uint32_t version = GetFileVersion();
  if (!m_pool || version < 329) return 0;
  ReadPoolChain(*m_pool, GetHeaderRecord(), kFlagShapeHead, kFlagShapeType, pool, m_flagShapeMap,
                 [version](const CDataRecord& r) {
                   // The fallback of -1 keeps a missing type distinct from type 0. Field 802 is
                   // consulted only from version 403 on; for older files the last flag is false
                   // whatever the record holds.
                   return CFlagEventShape(static_cast<NODE_TYPE>(GetNumber<std::int32_t>(r, 259, -1)),
                                          static_cast<NODE_TYPE>(GetNumber<std::int32_t>(r, 260, -1)),
                                          GetNumber<bool>(r, 261, false), GetNumber<bool>(r, 262, false),
                                          version >= 403 && GetNumber<bool>(r, 802, false));
                 });
  return 0;
}
